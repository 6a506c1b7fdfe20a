/*
 * Sends shortcut events through the engine's input queue and reads their effect from the game's
 * phase, popups, shields and undo state. Each test starts a game against one listed ship. A die
 * can be picked only after a roll, and an undo needs an action taken before it.
 */
#include "game/ActionsHarness.h"
#include "game/actions/UndoManager.h"
#include "platform/InputEvent.h"

namespace {

using Face = ShipDie::Face;
using Shortcut = InputEvent::Shortcut;
using Phase = GameController::PhaseState;

// The keyboard's shortcuts reach the board as the matching taps would, and only where those
// taps could.
class KeyboardShortcutTest : public ActionsHarness {
protected:
    // Queued input is handled in a frame, so one is run here and the caller sees the effect.
    // dieIndex counts from 0 and stays -1 for shortcuts that name no die.
    void Press(Shortcut shortcut, int dieIndex = -1) {
        engine().QueueInput({InputEvent::Kind::Shortcut, {}, shortcut, dieIndex});
        Tick(1.0f / 60.0f);
    }
};

const std::vector<Face> kMixed = {Face::Commander, Face::Engineering, Face::Medical,
                                  Face::Science,   Face::Tactical,    Face::Tactical};

TEST_F(KeyboardShortcutTest, InteractRollsButNotUnderAPopup) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:1:1:1"}));
    ASSERT_EQ(Controller().Phase(), Phase::PlayerRoll);
    Controller().ShowYesNoPopup("Sure?", [] {});
    Tick(0.5f);
    Press(Shortcut::Interact);
    EXPECT_EQ(Controller().Phase(), Phase::PlayerRoll) << "the popup covers the button";
    Controller().GetPopupController()->ClosePopup();
    Tick(0.5f);
    Press(Shortcut::Interact);
    EXPECT_EQ(Controller().Phase(), Phase::PlayerRolling);
}

TEST_F(KeyboardShortcutTest, ADigitPicksItsDieAndCtrlZUndoesTheAction) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:1:1:1"}));
    RollWith(kMixed);
    // Leaves room for a recharge, so that the action raises the shields and its undo has a known
    // value, 2, to return to.
    Bars().SetShieldForTesting(2);
    Press(Shortcut::PickDie, 3);  // the fourth die, a Science officer
    Tick(0.3f);
    ASSERT_EQ(OpenPopups(), (std::vector<std::string>{"DieActionSelector"}));
    Choose(1);
    ASSERT_EQ(Undo().CanUndoLastAction(), UndoManager::CantUndoReason::None);
    const int charged = Bars().HpShield();
    EXPECT_GT(charged, 2);

    Press(Shortcut::Undo);
    EXPECT_EQ(Bars().HpShield(), 2);
    EXPECT_EQ(Undo().CanUndoLastAction(), UndoManager::CantUndoReason::NothingToUndo);
    Press(Shortcut::Undo);  // nothing left: nothing happens
    EXPECT_EQ(Bars().HpShield(), 2);
}

// Index 0 names a real die but comes too soon; 9 lies beyond the six dice. Both must pass without
// a popup or a change of phase.
TEST_F(KeyboardShortcutTest, ADieThatCannotActIgnoresItsDigit) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:1:1:1"}));
    Press(Shortcut::PickDie, 0);  // before the roll no die can be picked
    Press(Shortcut::PickDie, 9);  // no such die
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_EQ(Controller().Phase(), Phase::PlayerRoll);
}

}  // namespace
