#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class Engine;
class Node;

// The game scenes, built in code: "Scenes/MainScenePhone" (reference size 540 x 960) and
// "Scenes/MainSceneTablet" (the wider reference size of the screen). Both hold the same named
// objects: the threat area with its column, counters and pause button, the ship panel with the
// hull and shield bars and the five crew sections, and the crew dice area with the six dice,
// the interact button and the threat die.
namespace GameScene {
std::unique_ptr<Node> BuildPhone(Engine& engine);
std::unique_ptr<Node> BuildTablet(Engine& engine);

// Adds the game's state to the script runner's dump (nothing outside a game scene): phase,
// round, dice, hull, shields, sections, statistics, interaction state, interact button, end.
void DumpState(Engine& engine, nlohmann::json& out);
// The drop zones shown at this moment (during a drag), each as "OWNER/ZONE": the die, the bar
// row, or the threat card's button name, then the zone's name.
nlohmann::json OpenDropZones(Engine& engine);

// The fixture commands of the game scene: `die NAME FACE STATE`, `hull N`, `shield N`,
// `shields-online 0|1`, `next-faces FACE...`. Each answers an error text, or empty text.
using Fixture = std::function<std::string(Engine& engine, const std::vector<std::string>& args)>;
std::map<std::string, Fixture> Fixtures();
}  // namespace GameScene
