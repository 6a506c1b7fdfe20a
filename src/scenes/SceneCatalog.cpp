/*
 * Pairs each scene name with the function that builds its node tree, so a scene can be asked for
 * by name; the two game names lead to separate GameScene builders, phone and tablet.
 */
#include "scenes/SceneCatalog.h"

#include "platform/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"
#include "scenes/TestScene.h"
#include "services/SceneNames.h"

void SceneCatalog::RegisterAll(Engine& engine) {
    engine.RegisterScene(SceneNames::kTest, [](Engine& e) { return TestScene::Build(e); });
    engine.RegisterScene(SceneNames::kMenu, [](Engine& e) { return MenuScene::Build(e); });
    engine.RegisterScene(SceneNames::kGamePhone,
                         [](Engine& e) { return GameScene::BuildPhone(e); });
    engine.RegisterScene(SceneNames::kGameTablet,
                         [](Engine& e) { return GameScene::BuildTablet(e); });
}
