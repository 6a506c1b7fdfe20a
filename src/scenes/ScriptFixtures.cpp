#include "scenes/ScriptFixtures.h"

#include "platform/Engine.h"

std::map<std::string, ScriptFixtures::Command> ScriptFixtures::All() {
    std::map<std::string, Command> commands;
    // Each game area adds its commands here as it is built.
    return commands;
}
