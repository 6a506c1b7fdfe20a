#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Behaviour.h"

class Node;

// A row that edits a whole number with a minus and a plus button: its label on the left, the
// buttons around the amount on the right. Each step moves the amount by one and reports the
// change; a button is usable only while the amount is inside the limits on its side, so an
// amount that came from outside them (a stored value) is shown as it is and steps back
// towards them.
class NumberPicker : public Behaviour {
public:
    // The parts of a picker named "Picker": "PickerLabel", "PickerMinus", "PickerValue" and
    // "PickerPlus".
    static constexpr const char* kLabelSuffix = "Label";
    static constexpr const char* kMinusSuffix = "Minus";
    static constexpr const char* kPlusSuffix = "Plus";
    static constexpr const char* kValueSuffix = "Value";

    static constexpr float kRowHeight = 72;
    static constexpr float kButtonSize = 52;
    static constexpr float kValueWidth = 64;

    // A picker row named `name`, `width` wide, inside `parent`, labelled with the translation
    // of `labelTid`. It shows nothing until Init.
    static NumberPicker& Create(Node& parent, const std::string& name, const std::string& labelTid,
                                float width);

    // Keeps `onChanged` (run after every step) and the limits, then shows `amount`.
    void Init(std::function<void()> onChanged, int32_t amount, int32_t maxAmount,
              int32_t minAmount);
    // Shows `amount` as it is (not clamped) and which buttons are usable.
    void SetAmount(int32_t amount);
    // One step up or down, then the change is reported; nothing while the button is not
    // usable.
    void OnPlus();
    void OnMinus();

    int32_t Amount() const { return _amount; }
    int32_t MinAmount() const { return _minAmount; }
    int32_t MaxAmount() const { return _maxAmount; }
    bool CanPlus() const { return _amount < _maxAmount; }
    bool CanMinus() const { return _amount > _minAmount; }

private:
    void Step(int32_t delta);
    static void ShowUsable(Node* button, bool usable);

    int32_t _amount = 0;
    int32_t _minAmount = 0;
    int32_t _maxAmount = 0;
    Node* _label = nullptr;
    Node* _value = nullptr;
    Node* _btMinus = nullptr;
    Node* _btPlus = nullptr;
    std::function<void()> _onChanged;
};
