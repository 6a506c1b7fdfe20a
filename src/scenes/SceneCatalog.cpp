#include "scenes/SceneCatalog.h"

#include "platform/Engine.h"
#include "scenes/SceneNames.h"
#include "scenes/TestScene.h"

void SceneCatalog::RegisterAll(Engine& engine) {
    engine.RegisterScene(SceneNames::kTest, [](Engine& e) { return TestScene::Build(e); });
}
