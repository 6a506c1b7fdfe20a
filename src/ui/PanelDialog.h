#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"

class Node;

// A message panel with up to two buttons, which the menu scene shows in place of its game
// panel. It is not a popup: it lives in the menu's layout. Show the message first, then the
// buttons that the moment needs:
//     dialog.ShowDialogMessage("tid.main_menu.welcome");
//     dialog.ShowButton1("tid.yes", [this] { StartTutorial(); });
//     dialog.ShowButton2("tid.no", [this] { SkipTutorial(); });
class PanelDialog : public Behaviour {
public:
    static constexpr const char* kNodeName = "PanelDialog";
    static constexpr const char* kTextName = "PanelDialogText";
    static constexpr const char* kButton1Name = "PanelDialogButton1";
    static constexpr const char* kButton2Name = "PanelDialogButton2";

    // Builds the panel (`width` wide, as tall as its content, centred) inside `parent`, both
    // buttons hidden.
    static PanelDialog& Build(Node& parent, float width);

    // Shows the translation of `message` and hides both buttons, dropping their handlers.
    void ShowDialogMessage(const std::string& message);
    // The same with `args` in the translation's {0}, {1}, ... (kept for a change of language):
    //     dialog.ShowDialogMessage("tid.main_menu.use_social", {"Game Center"});
    void ShowDialogMessage(const std::string& message, std::vector<std::string> args);
    // The key of the message shown last; empty before the first.
    const std::string& Message() const { return _message; }
    // How many messages have been shown, counting a repeat: tells a new message from the last.
    uint64_t MessagesShown() const { return _messagesShown; }
    // Shows button 1 (or 2) labelled with the translation of `text`, running `callback` on a
    // tap.
    void ShowButton1(const std::string& text, std::function<void()> callback);
    void ShowButton2(const std::string& text, std::function<void()> callback);

private:
    void ShowButton(Node* button, const std::string& text, std::function<void()> callback);

    std::string _message;
    uint64_t _messagesShown = 0;
    Node* _text = nullptr;
    Node* _bt1 = nullptr;
    Node* _bt2 = nullptr;
    float _width = 0;
};
