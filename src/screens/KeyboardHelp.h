#pragma once

#include <array>

#include "platform/Behaviour.h"

class Engine;
class Node;
class PopupTemplates;

// The short list of the game's keys, a popup opened with F1 or '?' in either scene. The same
// key, the back key or its close button closes it again.
class KeyboardHelp : public Behaviour {
public:
    static constexpr const char* kTemplateName = "KeyboardHelp";
    static constexpr const char* kNodeName = "KeyboardHelp";
    static constexpr const char* kCloseName = "KeyboardHelpClose";
    // One line a key, in this order; each text node is named "KeyboardHelp." + its number.
    static constexpr std::array<const char*, 8> kLines = {
        "tid.keys.interact", "tid.keys.dice",  "tid.keys.undo",       "tid.keys.popup",
        "tid.keys.back",     "tid.keys.wheel", "tid.keys.fullscreen", "tid.keys.help"};

    // Adds the popup's template to a scene's popups.
    static void RegisterPopup(PopupTemplates& templates);
    static Behaviour* BuildTemplate(Node& slot);

    // Opens the help over whatever is shown, or closes it when it is the top popup already.
    static void Toggle(Engine& engine);

    void Close();
};
