#pragma once

#include <functional>
#include <string>

#include "platform/Behaviour.h"

class Node;
class UIToggle;

// The strip shown while a crew die looks for its target: the acting die's face, what to tap,
// a cancel button and, while more than one damage point is left, the switch that puts all the
// damage on one target. The controller makes it inside the dice area's PromptHolder (covering
// the dice) or CommanderPromptHolder (leaving them visible) and closes it.
class SelectionPrompt : public Behaviour {
public:
    static constexpr const char* kNodeName = "SelectionPrompt";
    static constexpr const char* kTextName = "SelectionPromptText";
    static constexpr const char* kButtonCancelName = "ButtonCancel";
    static constexpr const char* kBackgroundName = "SelectionPromptImage";
    static constexpr const char* kToggleContainerName = "ToggleContainer";
    // The tutorial allows or forbids the focus switch by this name.
    static constexpr const char* kToggleName = "toggle_focus_damage";
    static constexpr float kFadeInDuration = 0.15f;
    static constexpr float kFadeOutDuration = 0.1f;

    // The template PopupPaths::SelectionPrompt: builds the prompt over `holder` and shows it.
    static Behaviour* BuildTemplate(Node& holder);
    static SelectionPrompt& Create(Node& holder);

    // Shows `text` (already translated) as the instruction.
    void SetText(const std::string& text);
    // Shows the picture `image` ("DieFaces/Tactical") as the acting die.
    void SetImage(const std::string& image);
    // What the cancel button does after its click.
    void SetCancelCallback(std::function<void()> callback) { _onCancel = std::move(callback); }
    void SetToggleVisible(bool visible);
    // Moves the die picture to its upper place (the change of face, where the dice stay
    // visible beneath).
    void SetImageOnTop();
    // The switch: flips the setting FocusDamage when the tutorial allows it.
    void ToggleFocusDamage();
    // Fades out and destroys the prompt; further calls do nothing.
    void Close();

    bool IsClosing() const { return _closing; }
    const std::string& TextShown() const { return _textShown; }
    bool ToggleVisible() const;
    bool ToggleOn() const;

    void OnEnable() override;

private:
    void Show();
    void OnCancelPressed();
    bool TutorialAllows(const std::string& name) const;

    Node* Text = nullptr;
    Node* ButtonCancel = nullptr;
    Node* Background = nullptr;
    Node* ToggleContainer = nullptr;
    UIToggle* _toggle = nullptr;
    Node* BackgroundUpperPositionPholder = nullptr;
    std::function<void()> _onCancel;
    std::string _textShown;
    bool _closing = false;
};
