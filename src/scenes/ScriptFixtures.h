#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class Engine;

// The script runner's fixture commands: set up a position without depending on what a seed
// rolls (a die's face and state, the hull, the deck...). A command answers an error text, or
// empty text on success.
namespace ScriptFixtures {
using Command = std::function<std::string(Engine& engine, const std::vector<std::string>& args)>;
// Every fixture command, by name.
std::map<std::string, Command> All();
}  // namespace ScriptFixtures
