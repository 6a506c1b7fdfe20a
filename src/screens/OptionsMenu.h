#pragma once

#include <functional>

#include "platform/Behaviour.h"
#include "platform/Math.h"

class Engine;
class Node;
class PopupTemplates;

// The options panel of the menu scene: the player's switches, the game services, the
// language, the tip jar, the debug entry and the credits. It rebuilds its view from the
// settings every time it is shown.
class OptionsMenu : public Behaviour {
public:
    static constexpr const char* kNodeName = "PanelOptions";
    static constexpr const char* kButtonCloseName = "OptionsButtonClose";

    // What the panel's buttons ask of the menu around it.
    struct Actions {
        std::function<void()> close;
        std::function<void()> openDebug;
        std::function<void()> openAchievements;
    };

    // Builds the panel's content inside `panel`, `size` in layout units.
    static OptionsMenu& Build(Node& panel, Vec2 size, Actions actions);
    // The popups the options open (the language choice).
    static void RegisterPopups(PopupTemplates& templates);
    // With the frame-rate cap on, 30 frames per second without vertical sync; else the
    // screen's refresh rate with vertical sync.
    static void ApplyFPSSettings(Engine& engine);

    explicit OptionsMenu(Actions actions) : _actions(std::move(actions)) {}

private:
    Actions _actions;
};
