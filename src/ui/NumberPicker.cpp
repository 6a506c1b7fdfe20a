/*
 * Builds a row with a minus and a plus button around a number, and keeps the number, its text and
 * the look of the buttons in step. A tap runs OnPlus or OnMinus, which check the limit and call
 * Step; Step goes through SetAmount, the one place here that writes the amount, and then runs the
 * callback. Init must follow Create, since the limits start at zero and the value has no text
 * until then.
 */
#include "ui/NumberPicker.h"

#include <algorithm>

#include "platform/Node.h"
#include "ui/PopupWidgets.h"

namespace {
constexpr float kInset = 16;
// The buttons sit a little closer to the row's edge than the label does.
constexpr float kButtonInset = 12;
constexpr float kGap = 6;
constexpr float kLabelSize = 20;
constexpr float kValueSize = 28;
constexpr float kSignSize = 30;
constexpr Color kUsableColor{1, 1, 1, 1};
}  // namespace

NumberPicker& NumberPicker::Create(Node& parent, const std::string& name,
                                   const std::string& labelTid, float width) {
    Node& row = PopupWidgets::AddListRow(parent, name, kRowHeight);
    auto& picker = row.AddBehaviour<NumberPicker>();

    // The label gets what the controls leave: at width 600 they take 2 * 52 + 64 + 2 * 6 = 180, so
    // it is 600 - 16 - 12 - 180 - 6 = 386 wide. A row that is too narrow gives 0, not a negative
    // width.
    const float controls = 2 * kButtonSize + kValueWidth + 2 * kGap;
    const float labelWidth = std::max(0.0f, width - kInset - kButtonInset - controls - kGap);
    Node& label =
        PopupWidgets::AddLocalizedText(row, name + kLabelSuffix, labelTid, kLabelSize, false);
    PopupWidgets::Place(label, {0, 0.5f}, {0, 0.5f}, {kInset, 0}, {labelWidth, kRowHeight});
    label.graphic->align = TextAlign::Left;
    picker._label = &label;

    const Vec2 buttonSize{kButtonSize, kButtonSize};
    Node& plus = PopupWidgets::AddButton(
        row, name + kPlusSuffix, "", [&picker] { picker.OnPlus(); },
        PopupWidgets::ButtonStyle::Secondary, buttonSize);
    PopupWidgets::Place(plus, {1, 0.5f}, {1, 0.5f}, {-kButtonInset, 0}, buttonSize);
    Node& value = PopupWidgets::AddText(row, name + kValueSuffix, "", kValueSize, true);
    PopupWidgets::Place(value, {1, 0.5f}, {1, 0.5f}, {-kButtonInset - kButtonSize - kGap, 0},
                        {kValueWidth, kRowHeight});
    value.graphic->wrap = false;
    Node& minus = PopupWidgets::AddButton(
        row, name + kMinusSuffix, "", [&picker] { picker.OnMinus(); },
        PopupWidgets::ButtonStyle::Secondary, buttonSize);
    PopupWidgets::Place(minus, {1, 0.5f}, {1, 0.5f},
                        {-kButtonInset - kButtonSize - 2 * kGap - kValueWidth, 0}, buttonSize);
    for (Node* button : {&minus, &plus}) {
        if (Node* sign = PopupWidgets::LabelOf(*button)) {
            sign->graphic->text = std::string(button == &minus ? "-" : "+");
            sign->graphic->fontSize = kSignSize;
        }
    }
    picker._value = &value;
    picker._btMinus = &minus;
    picker._btPlus = &plus;
    return picker;
}

void NumberPicker::Init(std::function<void()> onChanged, int32_t amount, int32_t maxAmount,
                        int32_t minAmount) {
    // The limits go in before SetAmount, which reads them to decide the buttons: amount 12 with
    // limits 1 to 10 shows 12, with only the minus usable.
    _onChanged = std::move(onChanged);
    _maxAmount = maxAmount;
    _minAmount = minAmount;
    SetAmount(amount);
}

void NumberPicker::SetAmount(int32_t amount) {
    _amount = amount;
    if (_value && _value->graphic) _value->graphic->text = std::to_string(amount);
    ShowUsable(_btMinus, CanMinus());
    ShowUsable(_btPlus, CanPlus());
}

void NumberPicker::ShowUsable(Node* button, bool usable) {
    if (!button) return;
    if (button->button) button->button->interactable = usable;
    if (Node* sign = PopupWidgets::LabelOf(*button)) {
        sign->graphic->color = usable ? kUsableColor : PopupWidgets::kGrayTextColor;
    }
}

void NumberPicker::OnPlus() {
    if (CanPlus()) Step(+1);
}

void NumberPicker::OnMinus() {
    if (CanMinus()) Step(-1);
}

void NumberPicker::Step(int32_t delta) {
    PopupWidgets::PlayClick(GetNode());
    // The amount moves before the callback runs, so a listener that reads Amount() gets the new
    // one. The checks in OnPlus and OnMinus also keep this sum from overflowing.
    SetAmount(_amount + delta);
    if (_onChanged) _onChanged();
}
