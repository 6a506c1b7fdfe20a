#include "scenes/ScriptFixtures.h"

#include "platform/Engine.h"
#include "scenes/GameScene.h"
#include "threats/ThreatFixtures.h"

std::map<std::string, ScriptFixtures::Command> ScriptFixtures::All() {
    std::map<std::string, Command> commands;
    // Each game area adds its commands here as it is built.
    commands["deck"] = ThreatFixtures::Deck;
    commands["board"] = ThreatFixtures::Board;
    commands["threat-faces"] = ThreatFixtures::ThreatFaces;
    for (auto& [name, fixture] : GameScene::Fixtures()) commands[name] = fixture;
    return commands;
}
