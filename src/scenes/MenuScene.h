#pragma once

#include <memory>
#include <nlohmann/json.hpp>

class Engine;
class Node;

// The menu scene "Scenes/SplashMobile", built in code: the starfield, the main menu (title,
// ship, the game panel or the dialog shown in its place, the options button), the options,
// achievements, debug and custom-game panels, the popup stack and the menu's controller. Its
// layout is 1000 units high and wider on larger screens, with the menu in a centred column.
namespace MenuScene {
std::unique_ptr<Node> Build(Engine& engine);

// Adds the menu's state to the script runner's dump under "menu" (nothing outside the menu
// scene): the panel shown, the dialog's message key (null without one), the selected
// difficulty and whether the continue button is shown.
void DumpState(Engine& engine, nlohmann::json& out);
}  // namespace MenuScene
