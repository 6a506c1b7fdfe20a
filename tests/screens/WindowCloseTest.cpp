#include <gtest/gtest.h>

#include "game/GameController.h"
#include "screens/MenuHarness.h"
#include "threats/ThreatArea.h"
#include "ui/PopupYesNo.h"

namespace {

// Closing the window in the middle of a round ends the program without a frame more: the next
// run continues the game from the start of that round, as the saved game promises, and
// nothing else is lost.
using WindowCloseTest = MenuHarness;

TEST_F(WindowCloseTest, ClosingMidRoundKeepsTheGameFromTheStartOfThatRound) {
    ReturningPlayer();
    settings().SetValue(Setting::DragAndDropNotified, true);
    OpenMenu();
    Tap("ButtonNewGame");
    ASSERT_TRUE(RunUntil([this] { return CanTap(GameController::kInteractButtonName); }, 10));
    auto* game = engine().Root()->GetBehaviourInChildren<GameController>();
    ASSERT_NE(game, nullptr);
    // The first round is never saved: play it through, discarding the crew.
    Tap(GameController::kInteractButtonName);
    ASSERT_TRUE(RunUntil(
        [&] {
            return game->Phase() == GameController::PhaseState::PlayerAssign &&
                   CanTap(GameController::kInteractButtonName);
        },
        10));
    Tap(GameController::kInteractButtonName);
    Tick(0.5f);
    if (CanTap(PopupYesNo::kButtonYesName)) Tap(PopupYesNo::kButtonYesName);
    ASSERT_TRUE(RunUntil(
        [&] {
            return game->threatArea()->Round() == 2 &&
                   game->Phase() == GameController::PhaseState::PlayerRoll &&
                   CanTap(GameController::kInteractButtonName);
        },
        30));
    const size_t deckAtRoundStart = game->threatArea()->DeckSize();
    Tap(GameController::kInteractButtonName);  // the roll: mid-round from here on
    Tick(2.0f);
    ASSERT_NE(game->Phase(), GameController::PhaseState::PlayerRoll);

    runtime.reset();  // the window closes: the scene is torn down, no frame runs
    Relaunch();
    OpenMenu();
    ASSERT_TRUE(CanTap(SplashController::kButtonContinueName));
    Tap(SplashController::kButtonContinueName);
    ASSERT_TRUE(RunUntil([this] { return CanTap(GameController::kInteractButtonName); }, 10));
    game = engine().Root()->GetBehaviourInChildren<GameController>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Phase(), GameController::PhaseState::PlayerRoll);
    EXPECT_EQ(game->threatArea()->Round(), 2);
    EXPECT_EQ(game->threatArea()->DeckSize(), deckAtRoundStart);
    EXPECT_TRUE(settings().GetValueBool(Setting::DragAndDropNotified)) << "the settings are kept";
}

}  // namespace
