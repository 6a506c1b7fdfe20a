#pragma once

#include <nlohmann/json.hpp>

class Engine;

// The state of the running scene as one JSON object, for the script runner's `dump` and for
// tests: the scene, the time, the settings, the best score, each achievement's progress and
// the banners on screen, the open question's key and text, the result popup's texts and score,
// and what each scene adds.
namespace StateDump {
nlohmann::json Build(Engine& engine);
}
