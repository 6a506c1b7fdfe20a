/*
 * Checks the yes/no popup through the shared popup scene: its text style, its one or two buttons,
 * and what an answer does. An answer closes the popup first, then plays the click, and Yes runs
 * its action last, so that the action can open another popup. A closed popup stays in the tree
 * until its fade ends, which is why tests wait for HideTime before they look up nodes by name
 * again.
 */
#include <gtest/gtest.h>

#include "ui/PopupPaths.h"
#include "ui/PopupTestScene.h"
#include "ui/PopupWidgets.h"
#include "ui/PopupYesNo.h"

namespace {

using PopupYesNoTest = PopupTestScene;
using Strings = std::vector<std::string>;

// A missing button or label gives a marker text instead of a null access, so the comparison fails
// with a readable message.
std::string LabelText(Node* button) {
    Node* label = button ? PopupWidgets::LabelOf(*button) : nullptr;
    return label && label->graphic ? label->graphic->text : "<no label>";
}

TEST_F(PopupYesNoTest, TextIsBoldUnlessItCarriesItsOwnMarkup) {
    struct Case {
        std::string text;
        bool bold;
    };
    const Case cases[] = {
        {"Discard the dice and end your turn?", true},
        {"<b>Careful:</b> this ends your turn.", false},
        {"Hull < 3 means trouble", false},  // any "<" counts as markup
        {"", true},
    };
    for (const Case& c : cases) {
        popups->ShowPopupYesNo(c.text, [] {});
        Node* title = Find(PopupYesNo::kTitleName);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->graphic->text, c.text);
        EXPECT_EQ(title->graphic->bold, c.bold) << c.text;
        popups->ClosePopup();
        // Every popup here uses the same title name. Without this wait the next Find could return
        // the title that is still fading out.
        Tick(HideTime());
    }
}

TEST_F(PopupYesNoTest, WithoutAYesActionOneOkButtonOnlyCloses) {
    popups->ShowPopupYesNo("Drag and drop lets you drop dice on their targets.", {});
    Tick(ShowTime());
    EXPECT_EQ(Find(PopupYesNo::kButtonYesName), nullptr);
    // The lone OK button is the No button with another label, so it is found under the No name.
    Node* ok = Find(PopupYesNo::kButtonNoName);
    EXPECT_EQ(LabelText(ok), "OK");
    // The single button sits in the middle of the panel.
    EXPECT_NEAR(ok->WorldRect().Center().x, Find(PopupYesNo::kNodeName)->WorldRect().Center().x,
                0.5f);
    Tap(PopupYesNo::kButtonNoName);
    EXPECT_EQ(popups->PopupsCount(), 0);
    EXPECT_EQ(device->audio.TakePlayedNames(), Strings{"Click"});
}

TEST_F(PopupYesNoTest, YesClosesClicksThenRunsTheActionSoItsPopupStacksCorrectly) {
    Strings order;
    PopupYesNo* second = nullptr;
    // The action captures locals by reference, which works because it runs inside the Tap below,
    // while they still exist.
    popups->ShowPopupYesNo("Return the die?", [&] {
        order.push_back("yes ran with " + std::to_string(popups->PopupsCount()) + " open");
        order.push_back("sounds " + std::to_string(device->audio.played.size()));
        second = popups->ShowPopupYesNo("Sure?", {});
    });
    Tick(ShowTime());
    EXPECT_EQ(LabelText(Find(PopupYesNo::kButtonYesName)), "Yes");
    EXPECT_EQ(LabelText(Find(PopupYesNo::kButtonNoName)), "No");
    Tap(PopupYesNo::kButtonYesName);
    // Zero open popups shows that the close came before the action. In the other order, closing
    // the top popup would take away the new one instead of the answered one.
    EXPECT_EQ(order, (Strings{"yes ran with 0 open", "sounds 1"}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(popups->OpenPopupNames(), Strings{PopupPaths::YesNo});
    EXPECT_EQ(popups->TopPopup(), second);
    Tick(HideTime());
    EXPECT_EQ(popups->PopupsCount(), 1);  // the fade of the first took only its own popup
}

TEST_F(PopupYesNoTest, NoClosesWithoutTheActionAndAnAnsweredPopupIgnoresMoreAnswers) {
    int yes = 0;
    PopupYesNo* under = popups->ShowPopupYesNo("Under", [&] { ++yes; });
    PopupYesNo* top = popups->ShowPopupYesNo("Top", [&] { ++yes; });
    Tick(ShowTime());
    top->No();
    // The pointer to the closed popup is still good here, since no frame has run and its fade has
    // not ended.
    top->No();  // a second answer must not close the popup beneath
    top->Yes();
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(popups->TopPopup(), under);
    // Three answers gave one click, so the ignored ones are silent too.
    EXPECT_EQ(device->audio.TakePlayedNames(), Strings{"Click"});
    Tick(HideTime());
    // Both popups have a button of this name; after the fade only the lower one is left to tap.
    Tap(PopupYesNo::kButtonYesName);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(popups->PopupsCount(), 0);
}

TEST_F(PopupYesNoTest, LongTextsGrowThePanelSoTheButtonsStayBelowTheText) {
    popups->ShowPopupYesNo("Short?", [] {});
    float shortHeight = Find(PopupYesNo::kNodeName)->Size().y;
    popups->ClosePopup();
    Tick(HideTime());
    std::string longText;
    for (int i = 0; i < 12; ++i) longText += "A line of help text that wraps. ";
    popups->ShowPopupYesNo(longText, {});
    Node* panel = Find(PopupYesNo::kNodeName);
    // The text is 12 × 32 = 384 characters. The panel's size is read before any tick, so the popup
    // must already fit its text when it is shown.
    EXPECT_GT(panel->Size().y, shortHeight + 100);
    // The popup scales up while it appears, so the rectangles are compared after the transition.
    Tick(ShowTime());
    Rect text = Find(PopupYesNo::kTitleName)->WorldRect();
    Rect button = Find(PopupYesNo::kButtonNoName)->WorldRect();
    EXPECT_LE(text.y + text.h, button.y);
    EXPECT_LE(button.y + button.h, panel->WorldRect().y + panel->WorldRect().h);
}

}  // namespace
