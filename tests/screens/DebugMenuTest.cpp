// The hidden debug access and the debug panel of the menu scene, as a developer meets them on a
// device: the ten taps, every command with its texts, the log and the frame-rate counter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "persistence/AchievementManager.h"
#include "persistence/GameConfig.h"
#include "platform/Engine.h"
#include "platform/ScreenMetrics.h"
#include "platform/SeededRandom.h"
#include "screens/DebugMenu.h"
#include "screens/MenuHarness.h"
#include "screens/OptionsMenu.h"
#include "ui/DebugButton.h"
#include "ui/FPSCounter.h"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using Controller = SplashController;

// Reaches the debug panel through the real options menu and reads its answers from the log, the
// button labels and the two info texts.
class DebugMenuTest : public MenuHarness {
protected:
    void OpenOptions() {
        ReturningPlayer();
        OpenMenu();
        Tap(Controller::kButtonOptionsName);
        WaitForPanels();
    }
    // Sets the debug flag directly instead of making the ten taps. It has to be on before the
    // options open, so that the entry to the panel is there to tap.
    void OpenDebug() {
        settings().SetValue(Setting::Debug, true);
        OpenOptions();
        Tap(OptionsMenu::kButtonDebugName);
        WaitForPanels();
        ASSERT_EQ(Menu().CurrentPanel(), Panel::Debug);
    }
    void TapTimes(const char* name, int times) {
        for (int i = 0; i < times; ++i) Tap(name);
    }
    std::string Label(const std::string& button) {
        Node* node = Find(button + "Label");
        return node ? node->graphic->text : "<none>";
    }
    std::string Text(const std::string& name) {
        Node* node = Find(name);
        return node ? node->graphic->text : "<none>";
    }
    std::string Log() { return Menu().DebugLog(); }
};

TEST_F(DebugMenuTest, TenTapsInOneShowingRevealTheDebugEntryNineDoNot) {
    OpenOptions();
    EXPECT_FALSE(Shown(OptionsMenu::kButtonDebugName));
    EXPECT_FALSE(Shown(DebugButton::kLabelName));
    TapTimes(DebugButton::kNodeName, 9);
    EXPECT_FALSE(settings().GetValueBool(Setting::Debug));
    EXPECT_FALSE(Shown(DebugButton::kLabelName));

    // Showing the options again starts the count again: one more tap is not the tenth.
    Tap(OptionsMenu::kButtonCloseName);
    WaitForPanels();
    Tap(Controller::kButtonOptionsName);
    WaitForPanels();
    // The first tap of the new showing. Together with the nine before the close it would make ten,
    // so the setting stays off only if the count was reset.
    Tap(DebugButton::kNodeName);
    EXPECT_FALSE(settings().GetValueBool(Setting::Debug));
    // These nine make taps two to ten of this showing, and the last one turns the setting on.
    TapTimes(DebugButton::kNodeName, 9);
    EXPECT_TRUE(settings().GetValueBool(Setting::Debug));
    EXPECT_TRUE(Shown(DebugButton::kLabelName));
    // The entry shows at once and leads to the panel.
    Tap(OptionsMenu::kButtonDebugName);
    WaitForPanels();
    EXPECT_EQ(Menu().CurrentPanel(), Panel::Debug);
}

TEST_F(DebugMenuTest, ThePanelStartsWithThePlayerAndTheScreenAndShowsTheServicesLog) {
    // Signed in before the panel opens, because the player line, with its "(true)", is written at
    // the opening.
    gameServices.authenticated = true;
    OpenDebug();
    // The store's start was written before the panel opened; the panel's own lines follow.
    EXPECT_THAT(Log(), HasSubstr("Initialising IAP...\n"));
    // The 1000-unit-high layout fits 960 pixels, so the 540-pixel screen is 562.5 units wide.
    EXPECT_THAT(Log(), HasSubstr("player-1(true)\nwidth = 562.5, dpi = 220, canvas = 540\n"));
    EXPECT_THAT(Text(DebugMenu::kInfoName), HasSubstr("player-1(true)"));
    EXPECT_EQ(Label(DebugMenu::kButtonToggleIAPs), "ON");
    EXPECT_EQ(Label(DebugMenu::kButtonLongTutorial), "Debug tutorial OFF");
    EXPECT_EQ(Label(DebugMenu::kButtonFPSCounter), "counter\nOFF");
    EXPECT_EQ(Label(DebugMenu::kButtonVSync), "vsync\n1");
    EXPECT_EQ(Text(DebugMenu::kFpsInfoName), "60tg\n60sc");
}

TEST_F(DebugMenuTest, TheSwitchesFlipTheirSettingAndText) {
    OpenDebug();
    struct Case {
        const char* button;
        Setting setting;
        const char* on;
        const char* off;
    };
    const Case cases[] = {
        {DebugMenu::kButtonToggleIAPs, Setting::IAPsEnabled, "ON", "OFF"},
        {DebugMenu::kButtonLongTutorial, Setting::DebugTutorial, "Debug tutorial ON",
         "Debug tutorial OFF"},
        {DebugMenu::kButtonFPSCounter, Setting::FPSCounter, "counter\nON", "counter\nOFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Two flips show both texts and bring the setting back. The expected text follows the
        // setting after each tap, so a case need not say how it starts: purchases start on, the
        // other two off.
        for (int flip = 0; flip < 2; ++flip) {
            Tap(c.button);
            const bool on = settings().GetValueBool(c.setting);
            EXPECT_EQ(Label(c.button), on ? c.on : c.off);
        }
    }
}

TEST_F(DebugMenuTest, TheFrameRateCommandsSetTheTargetAndTheVSync) {
    // Set before the panel opens and different from the usual 60, so that the screen's own rate
    // cannot be confused with a fixed target.
    device->screen.refreshRate = 90;
    OpenDebug();
    struct Case {
        const char* button;
        int target;
    };
    // -1 stands for no limit and is shown as it is, "-1tg". The second line stays at 90sc, as the
    // commands change the target and not the screen.
    for (const Case& c :
         {Case{DebugMenu::kButton30FPS, 30}, Case{DebugMenu::kButtonUnlimitedFPS, -1},
          Case{DebugMenu::kButtonScreenFPS, 90}}) {
        Tap(c.button);
        EXPECT_EQ(device->screen.TargetFrameRate(), c.target) << c.button;
        EXPECT_EQ(Text(DebugMenu::kFpsInfoName), std::to_string(c.target) + "tg\n90sc");
    }
    // The count starts at 1, so the first tap takes it to 0.
    Tap(DebugMenu::kButtonVSync);
    EXPECT_EQ(device->screen.VSyncCount(), 0);
    EXPECT_EQ(Label(DebugMenu::kButtonVSync), "vsync\n0");
    device->screen.SetVSyncCount(-1);  // at or below 0 it goes to 1
    Tap(DebugMenu::kButtonVSync);
    EXPECT_EQ(device->screen.VSyncCount(), 1);
}

TEST_F(DebugMenuTest, APostedScoreComesFromTheClockGeneratorAndItsAnswerIsLogged) {
    OpenDebug();
    // Both states are taken before the tap. Afterwards the clock generator must have moved and the
    // seeded one must not, or a debug command would change the course of a seeded game.
    const RandomState seeded = device->random.GetState();
    const RandomState clock = device->clockRandom.GetState();
    Tap(DebugMenu::kButtonPostHighScore);
    // The pattern allows 0 to 49, the same range as the bounds on the reported score below. It has
    // to match the whole log, so the refusal is also its last line.
    EXPECT_THAT(Log(),
                MatchesRegex(".*Post hight score \\(([0-9]|[1-4][0-9])\\): ERROR not auth\n"));
    EXPECT_TRUE(gameServices.reportedScores.empty());
    EXPECT_EQ(device->random.GetState(), seeded) << "the game's generator is left alone";
    EXPECT_NE(device->clockRandom.GetState(), clock);

    gameServices.authenticated = true;
    Tap(DebugMenu::kButtonPostHighScore);
    EXPECT_THAT(Log(), EndsWith("Success!\n"));
    ASSERT_EQ(gameServices.reportedScores.size(), 1u);
    EXPECT_EQ(gameServices.reportedScores[0].first, GameConfig::kDefaultLeaderboardId);
    EXPECT_GE(gameServices.reportedScores[0].second, 0);
    EXPECT_LT(gameServices.reportedScores[0].second, 50);

    // A failed report, and one answered after the menu was left (dropped).
    gameServices.deferAnswers = true;
    Tap(DebugMenu::kButtonPostHighScore);
    gameServices.authenticated = false;
    gameServices.Deliver();
    EXPECT_THAT(Log(), EndsWith("Error unk\n"));
    gameServices.authenticated = true;
    Tap(DebugMenu::kButtonPostHighScore);
    // The menu that asked is destroyed before the answer arrives, so the delivery must not reach
    // into its log. No expectation follows: the test passes if this runs through.
    engine().UnloadScene();
    gameServices.Deliver();
}

TEST_F(DebugMenuTest, TheCommandsReachTheServicesWithTheLogAsTheirProgress) {
    OpenDebug();
    Tap(DebugMenu::kButtonAllAchievements);
    EXPECT_TRUE(services().Achievements().IsComplete(Achievement::Defeated1000Threats));
    Tap(DebugMenu::kButtonClearAchievements);
    EXPECT_FALSE(services().Achievements().IsComplete(Achievement::WonEasyGame));
    Tap(DebugMenu::kButtonLoadAchievements);
    Tap(DebugMenu::kButtonSyncAchievements);
    // Nobody is signed in during this test, so both sync commands only log that they do nothing.
    EXPECT_THAT(Log(), EndsWith("Not syncing achievements :(\n"));
    Tap(DebugMenu::kButtonSyncHighscore);
    EXPECT_THAT(Log(), EndsWith("Not syncing highscore :(\n"));

    // Gives the clear command a score to remove; without it the 0 below would prove nothing.
    services().HighScores().OnGameWon(120);
    Tap(DebugMenu::kButtonClearHighscore);
    EXPECT_EQ(services().HighScores().Highscore(), 0);

    // The desktop's store has no purchases, and says why.
    Tap(DebugMenu::kButtonInitIAPs);
    EXPECT_THAT(Log(), EndsWith("Initialising IAP...\nIAP init error PurchasingUnavailable\n"));
    Tap(DebugMenu::kButtonAttemptIAP);
    EXPECT_THAT(Log(), EndsWith("Attempting IAP purchase\nAttempt fail: Not initialised\n"));
    Tap(DebugMenu::kButtonAddIAP);
    // The command counts a donation by itself, although the purchase attempt just before it
    // failed.
    EXPECT_EQ(settings().GetValueInt(Setting::Donations), 1);
    Tap(DebugMenu::kButtonRequestReview);

    // The panel's own line, and the end of a long log on screen.
    auto* panel = engine().Root()->GetBehaviourInChildren<DebugMenu>();
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < 40; ++i) panel->AddToDebugText("line " + std::to_string(i));
    // One frame, for the panel to bring its text on screen up to date with the log.
    Tick(kStep);
    EXPECT_THAT(Log(), EndsWith("line 39\n"));
    EXPECT_THAT(Text(DebugMenu::kInfoName), EndsWith("line 39\n"));
    EXPECT_THAT(Text(DebugMenu::kInfoName), ::testing::StartsWith("line 24\n"));

    Tap(DebugMenu::kButtonHideDebug);
    EXPECT_FALSE(settings().GetValueBool(Setting::Debug));
    // Hiding has just turned the flag off. It is set again so that clearing the settings has
    // something to reset, along with the donation added above.
    settings().SetValue(Setting::Debug, true);
    Tap(DebugMenu::kButtonClearSettings);
    EXPECT_FALSE(settings().GetValueBool(Setting::Debug));
    EXPECT_EQ(settings().GetValueInt(Setting::Donations), 0);
}

TEST_F(DebugMenuTest, TheFrameRateCounterShowsInTheMenuAndTheGameWhileItsSettingIsOn) {
    OpenDebug();
    EXPECT_FALSE(Shown(FPSCounter::kTextName));
    Tap(DebugMenu::kButtonFPSCounter);
    Tick(1.0f);
    EXPECT_EQ(Text(FPSCounter::kTextName), "60 fps\navg 60.0");
    Tick(1.0f, 1.0f / 30.0f);
    auto* counter = engine().Root()->GetBehaviourInChildren<FPSCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_NEAR(counter->CurrentFPS(), 30, 0.5);
    // 90 frames over 2 seconds give 45, while the current rate follows the latest frames alone and
    // is already at 30.
    EXPECT_NEAR(counter->AverageFPS(), 45, 0.5);  // 60 frames in 1 s, then 30 in the next

    // The setting outlives the scene change, and the game scene shows its own counter without
    // another command.
    LoadScene(SceneNames::kGamePhone);
    Tick(0.6f);
    EXPECT_THAT(Text(FPSCounter::kTextName), HasSubstr("60 fps"));
    // Changed directly, with no button involved: the counter has to notice it by itself within a
    // single step.
    settings().SetValue(Setting::FPSCounter, false);
    Tick(kStep);
    EXPECT_FALSE(Shown(FPSCounter::kTextName));
}

}  // namespace
