#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Math.h"

class Node;

// The button under the dice row: "roll" before the roll, then "discard" while a die could
// still act and "end turn" (with a ping) when nothing is left to do. The roll and the end of
// the turn are the one thing left to do, so they wear the blue of the primary action; the
// discard, which the player may well not want, stays grey. While the dice roll the button
// does nothing, and it says so: it cannot be pressed and its "roll" is dimmed.
class InteractButton : public Behaviour {
public:
    static constexpr const char* kTidRoll = "tid.interact.roll";
    static constexpr const char* kTidDiscard = "tid.interact.discard";
    static constexpr const char* kTidEndTurn = "tid.interact.endturn";
    static constexpr float kPingScale = 1.5f;
    static constexpr float kAppearStartScale = 0.5f;

    struct Views {
        Node* button = nullptr;   // carries the Button part and the coloured panel
        Node* imgPing = nullptr;  // the ping picture
        Node* text = nullptr;     // the label
        Color colorInteractGray{};
        Color colorInteractBlue{};
        // The label's colour on each: dark on the light blue, light on the grey, so that it
        // reads on both.
        Color textOnGray{1, 1, 1, 1};
        Color textOnBlue{1, 1, 1, 1};
        // The dimmed look of a button that cannot be pressed now.
        Color colorInteractBusy{0.2f, 0.25f, 0.3f, 0.5f};
        Color textBusy{0.5f, 0.5f, 0.5f, 1};
        float animationDuration = 0.6f;
        float animationRepeatDelay = 1.2f;
    };

    InteractButton() = default;
    explicit InteractButton(const Views& views);

    void SetStateRoll();
    // While the dice roll: "roll", dimmed and out of use until the dice have landed.
    void SetStateRolling();
    // "end turn" when every die is assigned (pings when it turns so), "discard" otherwise.
    void SetStateInteract(bool allDiceAssigned);
    void PlayAppearAnimation();
    void PlayPingAnimation();

    Node* Button() const { return _button; }
    // The key of the text the button shows.
    const std::string& TextKey() const { return _textKey; }
    bool AllDiceAssigned() const { return _allDiceAssigned; }
    bool IsPinging() const;
    // Whether a press does something now (false while the dice roll).
    bool IsUsable() const;

    void OnEnable() override;

private:
    void SetText(const std::string& tid);
    void SetColor(Color color);
    void SetUsable(bool usable);
    void RunPingCycle();

    Node* _button = nullptr;
    Node* _imgPing = nullptr;
    Node* _text = nullptr;
    Color _colorInteractGray{};
    Color _colorInteractBlue{};
    Color _textOnGray{1, 1, 1, 1};
    Color _textOnBlue{1, 1, 1, 1};
    Color _colorInteractBusy{};
    Color _textBusy{};
    float _animationDuration = 0.6f;
    float _animationRepeatDelay = 1.2f;
    bool _allDiceAssigned = false;
    std::string _textKey;
    // Counts ping starts; a repeat scheduled by an older ping does nothing.
    unsigned _pingGeneration = 0;
};
