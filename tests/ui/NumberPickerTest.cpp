// The number picker on its own: what its buttons allow at and beyond the limits, and when it
// reports a change.
#include <gtest/gtest.h>

#include <string>

#include "platform/Node.h"
#include "ui/NumberPicker.h"
#include "ui/PopupWidgets.h"

namespace {

class NumberPickerTest : public ::testing::Test {
protected:
    NumberPickerTest() : picker(NumberPicker::Create(root, "Picker", "tid.some.label", 480)) {}

    // Besides returning the button's state, each call checks that the label's colour agrees with
    // it, so every use of this helper also tests the greying.
    bool Usable(const char* suffix) {
        Node* button = root.Find(std::string("Picker") + suffix);
        EXPECT_NE(button, nullptr);
        const bool interactable = button->button->interactable;
        const Color shown = PopupWidgets::LabelOf(*button)->graphic->color;
        EXPECT_EQ(shown == PopupWidgets::kGrayTextColor, !interactable)
            << suffix << ": grey exactly when it cannot be used";
        return interactable;
    }
    std::string Shown() { return root.Find("PickerValue")->graphic->text; }

    // Members are built in the order they are declared, and Create needs a finished root, so root
    // has to stay above picker.
    Node root{"Root"};
    NumberPicker& picker;
    int changes = 0;
};

TEST_F(NumberPickerTest, ButtonsAreUsableOnlyTowardsTheLimitsAndAmountsAreNeverClamped) {
    struct Case {
        int32_t amount;
        bool minus;
        bool plus;
    };
    // Limits 1 to 36.
    const Case cases[] = {
        {1, false, true},  {2, true, true},   {35, true, true},
        {36, true, false}, {50, true, false}, {-4, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // The arguments after the callback are amount, maximum, minimum. One picker serves all the
        // cases, so Init must also replace what the previous case left: after 50 only minus works,
        // after -4 only plus.
        picker.Init([this] { ++changes; }, c.amount, 36, 1);
        EXPECT_EQ(picker.Amount(), c.amount);
        EXPECT_EQ(Shown(), std::to_string(c.amount));
        EXPECT_EQ(Usable(NumberPicker::kMinusSuffix), c.minus);
        EXPECT_EQ(Usable(NumberPicker::kPlusSuffix), c.plus);
    }
    EXPECT_EQ(changes, 0) << "showing an amount is not a change";
}

// The handlers are called directly, not through taps, so the limits must hold in OnPlus and
// OnMinus themselves and not just in the buttons' state.
TEST_F(NumberPickerTest, StepsMoveByOneReportEachChangeAndStopAtTheLimits) {
    picker.Init([this] { ++changes; }, 1, 2, 0);
    picker.OnPlus();
    EXPECT_EQ(picker.Amount(), 2);
    EXPECT_EQ(changes, 1);
    picker.OnPlus();
    EXPECT_EQ(picker.Amount(), 2) << "no step past the maximum";
    EXPECT_EQ(changes, 1);
    picker.OnMinus();
    picker.OnMinus();
    // From 2 the three calls give 1, 0 and 0. The last changes nothing and reports nothing, so the
    // count is one step up plus two down.
    picker.OnMinus();
    EXPECT_EQ(picker.Amount(), 0);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(Shown(), "0");

    // A stored amount above the maximum steps down towards it, one at a time.
    picker.Init([this] { ++changes; }, 40, 36, 1);
    picker.OnMinus();
    // Clamping to the maximum would have given 36 or less. At 39 the amount is still above it, so
    // plus stays unusable.
    EXPECT_EQ(picker.Amount(), 39);
    EXPECT_FALSE(Usable(NumberPicker::kPlusSuffix));
}

}  // namespace
