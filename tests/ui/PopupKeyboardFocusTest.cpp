#include <gtest/gtest.h>

#include "ui/PopupKeyboardFocus.h"
#include "ui/PopupTestScene.h"
#include "ui/PopupYesNo.h"

namespace {

using Shortcut = InputEvent::Shortcut;

// The arrow keys and Enter work the top popup as taps would.
class PopupKeyboardFocusTest : public PopupTestScene {
protected:
    void Press(Shortcut shortcut) {
        InputEvent key{InputEvent::Kind::Shortcut, {}};
        key.shortcut = shortcut;
        engine().QueueInput(key);
        Tick(kStep);
    }
    PopupKeyboardFocus& Focus() {
        return *engine().Find(PopupController::kNodeName)->GetBehaviour<PopupKeyboardFocus>();
    }
    std::string FocusedName() {
        Node* focused = Focus().Focused();
        return focused ? focused->Name() : "";
    }
    Node* Marker() { return engine().Find(PopupKeyboardFocus::kMarkerName); }
};

TEST_F(PopupKeyboardFocusTest, ArrowsMoveAVisibleFocusAroundAndEnterChoosesIt) {
    int yes = 0;
    popups->ShowPopupYesNo("Sure?", [&yes] { ++yes; });
    Tick(ShowTime());
    Press(Shortcut::Interact);  // nothing has the focus yet: a stray Enter chooses nothing
    EXPECT_EQ(popups->PopupsCount(), 1);
    EXPECT_EQ(Marker(), nullptr);

    // In reading order: No stands left of Yes.
    Press(Shortcut::FocusNext);
    EXPECT_EQ(FocusedName(), PopupYesNo::kButtonNoName);
    ASSERT_NE(Marker(), nullptr);
    // The outline surrounds the focused button.
    const Rect button = Focus().Focused()->WorldRect(), marker = Marker()->WorldRect();
    EXPECT_NEAR(marker.x, button.x - PopupKeyboardFocus::kMarkerMargin, 0.01f);
    EXPECT_NEAR(marker.w, button.w + 2 * PopupKeyboardFocus::kMarkerMargin, 0.01f);
    EXPECT_NEAR(marker.y + marker.h * 0.5f, button.y + button.h * 0.5f, 0.01f);

    Press(Shortcut::FocusNext);
    EXPECT_EQ(FocusedName(), PopupYesNo::kButtonYesName);
    Press(Shortcut::FocusNext);  // past the last it wraps to the first
    EXPECT_EQ(FocusedName(), PopupYesNo::kButtonNoName);
    Press(Shortcut::FocusPrevious);
    EXPECT_EQ(FocusedName(), PopupYesNo::kButtonYesName);
    Press(Shortcut::FocusPrevious);
    EXPECT_EQ(FocusedName(), PopupYesNo::kButtonNoName);

    Press(Shortcut::Interact);
    EXPECT_EQ(popups->PopupsCount(), 0);
    EXPECT_EQ(yes, 0) << "No was chosen";
    EXPECT_EQ(device->audio.TakePlayedNames(), std::vector<std::string>{"Click"});
    EXPECT_FALSE(Marker() && Marker()->ActiveInHierarchy()) << "the focus goes with its popup";
    EXPECT_EQ(sceneTaps, 0);
}

TEST_F(PopupKeyboardFocusTest, APopupOnTopStartsAfreshAndAClosingOneTakesNoKeys) {
    int yes = 0;
    Open("below");
    Tick(ShowTime());
    Press(Shortcut::FocusPrevious);  // up first lands on the last control
    EXPECT_EQ(FocusedName(), "TestPopupClose");

    popups->ShowPopupYesNo("Sure?", [&yes] { ++yes; });
    Tick(ShowTime());
    EXPECT_EQ(Focus().Focused(), nullptr);
    Press(Shortcut::FocusPrevious);
    EXPECT_EQ(FocusedName(), PopupYesNo::kButtonYesName);
    Press(Shortcut::Interact);
    EXPECT_EQ(yes, 1);
    // The popup beneath is the top one again, with no focus until an arrow is pressed.
    EXPECT_EQ(Focus().Focused(), nullptr);
    Press(Shortcut::Interact);
    EXPECT_EQ(popups->PopupsCount(), 1);

    // While the popup beneath fades out, Enter reaches nothing.
    Press(Shortcut::FocusNext);
    popups->ClosePopup();
    Press(Shortcut::Interact);
    Tick(HideTime());
    EXPECT_EQ(popups->PopupsCount(), 0);
    EXPECT_EQ(sceneTaps, 0);
}

}  // namespace
