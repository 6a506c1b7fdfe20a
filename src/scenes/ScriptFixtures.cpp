#include "scenes/ScriptFixtures.h"

#include "platform/Engine.h"
#include "scenes/GameScene.h"

std::map<std::string, ScriptFixtures::Command> ScriptFixtures::All() {
    std::map<std::string, Command> commands;
    // Each game area adds its commands here as it is built.
    for (auto& [name, fixture] : GameScene::Fixtures()) commands[name] = fixture;
    return commands;
}
