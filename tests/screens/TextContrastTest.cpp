/*
 * Checks the contrast of text against its background, first on fixed colour pairs and sizes, then
 * on live scenes. The game and menu tests drive their harness from one moment to the next and hand
 * the whole node tree to one shared checker at each stop. The order of taps matters, since each
 * screen is reached from the one before it.
 */
#include <gtest/gtest.h>

#include "game/ActionsHarness.h"
#include "screens/MenuHarness.h"
#include "screens/OptionsMenu.h"
#include "screens/PauseMenu.h"
#include "screens/QuickReference.h"
#include "support/TextContrast.h"
#include "ui/Palette.h"

namespace {

// White on black gives (1 + 0.05) / (0 + 0.05) = 21, the highest ratio possible. The sizes bracket
// the limit for large text: 22 with false still needs the normal ratio, 24 does not, and true
// lowers the limit to 20 or less.
TEST(TextContrastTest, RatiosAreTheGuidelinesOnes) {
    EXPECT_NEAR(TextContrast::Ratio(Color::FromHex(0xFFFFFF), Color::FromHex(0x000000)), 21.0,
                1e-6);
    EXPECT_NEAR(TextContrast::Ratio(Palette::kText, Palette::kAccent), 1.72, 0.01)
        << "the old end-turn label";
    EXPECT_EQ(TextContrast::Required(22, false), TextContrast::kNormal);
    EXPECT_EQ(TextContrast::Required(20, true), TextContrast::kLarge);
    EXPECT_EQ(TextContrast::Required(24, false), TextContrast::kLarge);
}

// Every text of the game scene, in each of its moments, against what it is drawn on.
// Each text that the scene shows at this moment and that a player could not read is a failure.
void ExpectReadableScene(Engine& engine, const char* moment) {
    SCOPED_TRACE(moment);
    // ADD_FAILURE does not stop the test, so one run reports the problems of every moment, each
    // tagged with its name by the trace.
    for (const std::string& problem :
         TextContrast::Problems(*engine.Root(), Palette::kBackground)) {
        ADD_FAILURE() << problem;
    }
}

class GameTextContrastTest : public ActionsHarness {
protected:
    void ExpectReadable(const char* moment) { ExpectReadableScene(engine(), moment); }
};

TEST_F(GameTextContrastTest, EveryTextOfTheGameIsReadable) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:4", "EnemyShipData:tid.enemy.drone:1:1:-",
                    "EnemyPandemicData", "EnemyCommsOfflineData"}));
    ExpectReadable("before the roll");
    // Die 6 gets Commander, the face that Comms Offline blocks, so opening its actions shows the
    // blocked case; die 1 is Tactical.
    RollWith({Face::Tactical, Face::Tactical, Face::Science, Face::Medical, Face::Engineering,
              Face::Commander});
    ExpectReadable("assigning");
    OpenActions(6);
    ExpectReadable("a blocked die's actions");
    Back();
    Tick(0.3f);
    Ship().OnDieUsed(Face::Tactical);
    OpenActions(1);
    ExpectReadable("a die's actions");
    Choose(1);
    ExpectReadable("aiming with the focus switch");
    Tap(SelectionPrompt::kButtonCancelName);
    Tick(0.3f);
    // The states are set directly on the dice, so the button is then updated by an explicit call.
    for (int die : {1, 2, 3, 4, 5, 6}) Die(die).SetState(State::Used);
    Controller().UpdateInteractButton();
    Tick(0.1f);
    ExpectReadable("end of the turn");
    Tap(GameController::kPauseButtonName);
    Tick(0.5f);
    ExpectReadable("the pause menu");
    Tap(PauseMenu::kButtonQuickReferenceName);
    Tick(0.5f);
    ExpectReadable("the quick reference");
}

class MenuTextContrastTest : public MenuHarness {
protected:
    void ExpectReadable(const char* moment) { ExpectReadableScene(engine(), moment); }
};

TEST_F(MenuTextContrastTest, EveryTextOfTheMenuIsReadable) {
    ReturningPlayer();
    OpenMenu();
    WaitForPanels();
    ExpectReadable("the main menu");
    Tap(SplashController::kButtonOptionsName);
    WaitForPanels();
    ExpectReadable("the options");
    Tap(OptionsMenu::kButtonAchievementsPanelName);
    WaitForPanels();
    ExpectReadable("the achievements");
    // The achievements were opened from the options, so it takes two steps back to reach the main
    // menu and its custom game button.
    Back();
    WaitForPanels();
    Back();
    WaitForPanels();
    Tap(SplashController::kButtonCustomGameName);
    WaitForPanels();
    ExpectReadable("the custom game");
}

}  // namespace
