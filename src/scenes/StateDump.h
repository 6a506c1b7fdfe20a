#pragma once

#include <nlohmann/json.hpp>

class Engine;

// The state of the running scene as one JSON object, for the script runner's `dump` and for
// tests: the scene, the time, the settings, and what each scene adds.
namespace StateDump {
nlohmann::json Build(Engine& engine);
}
