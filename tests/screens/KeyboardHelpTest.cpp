/*
 * Sends the help shortcut, the back key and taps into a running game scene and checks which popups
 * are open afterwards. The popup stack lists a popup as soon as it opens and drops it as soon as
 * it closes, while the fades still take time. That is why the tests tick through a show or hide
 * duration before the next input.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/GameSceneHarness.h"
#include "screens/KeyboardHelp.h"
#include "services/LocalizationManager.h"
#include "ui/PopupController.h"

namespace {

// F1 or '?' shows the keys over the game, in the player's language, and takes them away again.
class KeyboardHelpTest : public GameSceneHarness {
protected:
    // The event is only queued here; the Tick runs the frame that handles it, so callers can check
    // the result at once.
    void PressHelp() {
        InputEvent key{InputEvent::Kind::Shortcut, {}};
        key.shortcut = InputEvent::Shortcut::Help;
        engine().QueueInput(key);
        Tick(kStep);
    }
    PopupController& Popups() { return *services().popupController; }
    // Names come in opening order, with the top popup last.
    std::vector<std::string> Open() { return Popups().OpenPopupNames(); }
};

TEST_F(KeyboardHelpTest, TheHelpKeyOpensAndClosesTheListInEveryLanguage) {
    StartGame();
    for (const char* language : {"en", "es", "cat"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(services().Localization().SetRunLanguage(language));
        PressHelp();
        ASSERT_EQ(Open(), std::vector<std::string>{KeyboardHelp::kTemplateName});
        // Node names count from 1 and the array from 0: kLines[0] is the node "KeyboardHelp.1".
        for (size_t i = 0; i < KeyboardHelp::kLines.size(); ++i) {
            Node* line = Find("KeyboardHelp." + std::to_string(i + 1));
            ASSERT_NE(line, nullptr);
            // rfind with position 0 can match only at the start, so this means "begins with <b>".
            EXPECT_EQ(line->graphic->text.rfind("<b>", 0), 0u)
                << "translated: " << line->graphic->text;
            // Every line fits its panel.
            const Rect panel = Find(KeyboardHelp::kNodeName)->WorldRect();
            EXPECT_LE(line->WorldRect().y + line->WorldRect().h,
                      Find(KeyboardHelp::kCloseName)->WorldRect().y)
                << line->Name();
            EXPECT_GE(line->WorldRect().x, panel.x);
        }
        Tick(Popups().DurationShow());
        PressHelp();  // the same key closes it
        EXPECT_TRUE(Open().empty());
        // The list is already empty here, but the fade must end before the next language opens the
        // help again.
        Tick(Popups().DurationHide() + kStep);
    }
}

TEST_F(KeyboardHelpTest, BackAndTheCloseButtonCloseOnlyTheHelp) {
    StartGame();
    Back();  // the pause menu
    Tick(Popups().DurationShow() + kStep);
    PressHelp();  // over it
    ASSERT_EQ(Open(), (std::vector<std::string>{"BackButton", KeyboardHelp::kTemplateName}));
    Tick(Popups().DurationShow() + kStep);
    Back();
    EXPECT_EQ(Open(), std::vector<std::string>{"BackButton"});
    Tick(Popups().DurationHide() + kStep);
    PressHelp();
    Tick(Popups().DurationShow() + kStep);
    Tap(KeyboardHelp::kCloseName);
    EXPECT_EQ(Open(), std::vector<std::string>{"BackButton"});
}

}  // namespace
