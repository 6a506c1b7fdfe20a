#pragma once

#include <functional>
#include <string>

#include "platform/Behaviour.h"

class Node;
class PopupController;

// The question popup: a text with Yes and No, or, without a Yes action, a single OK button.
// Either button closes the popup before anything else happens, so a popup that the Yes action
// opens is stacked over what lay beneath this one.
class PopupYesNo : public Behaviour {
public:
    static constexpr const char* kNodeName = "PopupYesNo";
    static constexpr const char* kTitleName = "PopupYesNoText";
    static constexpr const char* kButtonYesName = "ButtonYes";
    static constexpr const char* kButtonNoName = "ButtonNo";

    // The template PopupPaths::YesNo: builds the popup inside `slot`.
    static Behaviour* BuildTemplate(Node& slot);

    // Shows `text` (already translated): in bold, unless it carries its own markup ("<").
    // An empty `callbackYes` hides Yes and turns No into OK.
    void Init(PopupController& controller, const std::string& text,
              std::function<void()> callbackYes);
    // The localization key of the question, for a script to name it whatever the language.
    void SetTextKey(const std::string& key) { _textKey = key; }
    const std::string& TextKey() const { return _textKey; }
    void Yes();
    void No();

private:
    // Closes the popup once; false when it was already answered.
    bool Close();

    PopupController* _controller = nullptr;
    std::function<void()> _callbackYes;
    Node* _title = nullptr;
    Node* _buttonYes = nullptr;
    Node* _buttonNo = nullptr;
    Node* _panel = nullptr;
    bool _answered = false;
    std::string _textKey;
};
