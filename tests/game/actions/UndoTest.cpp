/*
 * Plays actions through taps, takes them back through the undo manager and compares snapshots of
 * the game. A table of cases drives one parameterised test: board and roll, optional set-up,
 * snapshot, action, undo, second snapshot. Two further tests cover what a single action cannot
 * show: how the button text follows the reason an undo is refused, and how several records come
 * off the list in reverse order. Dice and rows are chosen by number, so the cases depend on the
 * order of the faces in kMixed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/ActionsHarness.h"
#include "game/states/GameInteractionStateNone.h"
#include "services/Services.h"
#include "threats/external/EnemyShipData.h"

namespace {

class UndoTest : public ActionsHarness {
protected:
    // Decides how a shot of 2 is spent: with focus on, one tap puts both points on the same
    // threat; with focus off, each tap deals one point and the second needs another tap.
    void SetFocus(bool on) { services().settings.SetValue(GameSettings::Setting::FocusDamage, on); }
};

// Declared ahead because the two types need each other: RecordCase holds functions that take the
// fixture, and the fixture derives from WithParamInterface<RecordCase>.
class UndoRecordTest;

// Every record, made by taps as a player would, and taken back by the undo: the game is
// exactly as it was before the action, statistics and section counts included.
struct RecordCase {
    // Also becomes the last part of the test's name, so it has to be unique in the table and made
    // of letters, digits or underscores.
    const char* name;
    std::vector<std::string> board;
    std::vector<Face> faces;
    // Positions the game after the roll (not part of the action).
    std::function<void(UndoRecordTest&)> setUp;
    // The action, by taps.
    std::function<void(UndoRecordTest&)> act;
    const char* label;  // the undo button's text once the action is done
    // Sounds expected after the "Rewind" that the test itself puts first, in playing order. Empty
    // means the undo plays nothing else.
    std::vector<const char*> undoSounds;
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter. Without it
// a failing case would be printed as the raw bytes of the struct.
void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

// The cases are plain lambdas outside the class, so they cannot call protected members of the
// harness. The public Do... methods pass their calls on, and a lambda only needs the reference it
// is given.
class UndoRecordTest : public UndoTest, public ::testing::WithParamInterface<RecordCase> {
public:
    // Exposes the harness's protected steps to the cases.
    void DoSetDie(int n, Face f, State s) { SetDie(n, f, s); }
    void DoOpen(int die) { OpenActions(die); }
    void DoChoose(int row) { Choose(row); }
    void DoTap(const std::string& name) { Tap(name); }
    void DoTick(float s) { Tick(s); }
    void DoBack() { Back(); }
    Indicators& DoBars() { return Bars(); }
    ShipArea& DoShip() { return Ship(); }
    void DoFocus(bool on) { SetFocus(on); }
};

const std::vector<std::string> kOneShip = {"EnemyShipData:tid.enemy.raiders:3:1:1"};
// Die numbers count from 1 in this order: 1 Commander, 2 Engineering, 3 Medical, 4 Science, 5 and
// 6 Tactical. Changing the order changes which die each DoOpen(n) below opens.
const std::vector<Face> kMixed = {Face::Commander, Face::Engineering, Face::Medical,
                                  Face::Science,   Face::Tactical,    Face::Tactical};

TEST_P(UndoRecordTest, UndoRestoresExactlyWhatTheActionChanged) {
    const RecordCase& c = GetParam();
    StartGame(List(c.board));
    RollWith(c.faces);
    // Optional: a case that needs nothing beyond board and roll passes nullptr, and calling an
    // empty std::function would throw. The action has no such check, so each case must supply one.
    if (c.setUp) c.setUp(*this);
    Tick(0.5f);
    // Taken after the set-up, so that the undo is measured against the prepared game and not
    // against the fresh roll.
    Snapshot before = Take();
    // Not always zero: the set-up of ReturnFromAMission sends a die out and so leaves a record of
    // its own. The undo must remove just the newest record and bring the count back to this
    // number.
    int32_t records = Undo().LastActionsCount();

    c.act(*this);
    Tick(1.0f);  // a change of face runs its scanner check
    ASSERT_EQ(StateName(), "GameInteractionStateAssign");
    ASSERT_EQ(Undo().CanUndoLastAction(), UndoManager::CantUndoReason::None);
    // Guards the comparison after the undo: if the taps had changed nothing, the snapshots would
    // match there without the undo having done any work.
    EXPECT_NE(Take(), before);
    EXPECT_EQ(Undo().GetButtonText(), c.label);

    // Empties the list of sounds made by the action's own taps, so that the check below sees just
    // those of the undo.
    TakeSounds();
    Undo().UndoLastAction();
    Tick(0.3f);
    EXPECT_EQ(Take(), before);
    std::vector<std::string> expected = {"Rewind"};
    for (const char* s : c.undoSounds) expected.push_back(s);
    EXPECT_EQ(TakeSounds(), expected);
    EXPECT_EQ(Undo().LastActionsCount(), records);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRecord, UndoRecordTest,
    ::testing::Values(RecordCase{"RechargeFromOne",
                                 kOneShip,
                                 kMixed,
                                 [](UndoRecordTest& u) { u.DoBars().SetShieldForTesting(1); },
                                 [](UndoRecordTest& u) {
                                     // Die 4 is Science and row 1 recharges, taking the shields
                                     // from 1 to their full 4. The undo therefore has to give back
                                     // 3 points.
                                     u.DoOpen(4);
                                     u.DoChoose(1);
                                 },
                                 "Undo: Recharge shields",
                                 {}},
                      RecordCase{"RepairTwoAtSevenRepairsOne",
                                 kOneShip,
                                 kMixed,
                                 [](UndoRecordTest& u) {
                                     // With one Engineering die already counted the next repair is
                                     // worth 2, but from 7 only one point fits below the maximum
                                     // of 8. The label must say +1, and the undo must take back 1,
                                     // not 2.
                                     u.DoBars().SetHullForTesting(7);
                                     u.DoShip().OnDieUsed(Face::Engineering);
                                 },
                                 [](UndoRecordTest& u) {
                                     u.DoOpen(2);
                                     u.DoChoose(1);
                                 },
                                 "Undo: Repair hull (+1)",
                                 {}},
                      RecordCase{"ReturnThreeFromTheInfirmary",
                                 kOneShip,
                                 kMixed,
                                 [](UndoRecordTest& u) {
                                     // Three dice away, none of them the Medical die 3 that will
                                     // act. The undo sends each one back, which is why "Infirmary"
                                     // is expected three times.
                                     u.DoSetDie(1, Face::None, State::Infirmary);
                                     u.DoSetDie(2, Face::None, State::Infirmary);
                                     u.DoSetDie(6, Face::None, State::Infirmary);
                                 },
                                 [](UndoRecordTest& u) {
                                     u.DoOpen(3);
                                     u.DoChoose(1);
                                 },
                                 "Undo: Return crew from the infirmary",
                                 {"Infirmary", "Infirmary", "Infirmary"}},
                      RecordCase{
                          "ReturnAScanner",
                          kOneShip,
                          kMixed,
                          [](UndoRecordTest& u) { u.DoSetDie(6, Face::Scanner, State::Scanner); },
                          [](UndoRecordTest& u) {
                              // Row 1 of a Medical die is the infirmary, row 2 frees a scanner.
                              // The undo has to lock die 6 again with its Scanner face.
                              u.DoOpen(3);
                              u.DoChoose(2);
                          },
                          "Undo: Free a locked scanner",
                          {}},
                      RecordCase{"DamageSplitOverTwoThreats",
                                 {"EnemyShipData:tid.enemy.raiders:3:1:1",
                                  "EnemyShipData:tid.enemy.bomber:3:1:2"},
                                 kMixed,
                                 [](UndoRecordTest& u) {
                                     // A counted Tactical die makes die 5 deal 2, and without
                                     // focus each tap spends one point. Both hits belong to one
                                     // record, so a single undo must heal both ships.
                                     u.DoShip().OnDieUsed(Face::Tactical);
                                     u.DoFocus(false);
                                 },
                                 [](UndoRecordTest& u) {
                                     u.DoOpen(5);
                                     u.DoChoose(1);
                                     u.DoTap("tid.enemy.raiders");
                                     u.DoTap("tid.enemy.bomber");
                                 },
                                 "Undo: Deal 2 damage",
                                 {}},
                      RecordCase{"StasisBeam",
                                 kOneShip,
                                 kMixed,
                                 nullptr,
                                 [](UndoRecordTest& u) {
                                     // The ship is the only candidate, so the beam hits as soon as
                                     // the row is chosen and no target has to be tapped.
                                     u.DoOpen(4);
                                     u.DoChoose(2);
                                 },
                                 "Undo: Stasis beam",
                                 {}},
                      RecordCase{"AssignToAnUnfinishedMission",
                                 {"EnemyInvadersData"},
                                 kMixed,
                                 nullptr,
                                 [](UndoRecordTest& u) {
                                     // One Tactical die does not complete this mission. A
                                     // completed one would defeat the threat, which empties the
                                     // undo list and leaves nothing to take back.
                                     u.DoOpen(5);
                                     u.DoChoose(2);
                                 },
                                 "Undo: Send on a mission",
                                 {}},
                      RecordCase{"ReturnFromAMission",
                                 {"EnemyInvadersData"},
                                 kMixed,
                                 [](UndoRecordTest& u) {
                                     // Sending die 5 out belongs to the set-up, so the snapshot
                                     // already shows it on its mission, and the undo of the return
                                     // must put it back there.
                                     u.DoOpen(5);
                                     u.DoChoose(2);
                                     u.DoTick(0.3f);
                                 },
                                 [](UndoRecordTest& u) {
                                     // Tapping a die that is on a mission asks whether to bring it
                                     // back; the return happens on the yes.
                                     u.DoTap("ShipDie05");
                                     u.DoTap("ButtonYes");
                                 },
                                 "Undo: Return from mission",
                                 {}},
                      RecordCase{"ChangeOfFace",
                                 kOneShip,
                                 kMixed,
                                 nullptr,
                                 [](UndoRecordTest& u) {
                                     u.DoOpen(1);
                                     u.DoChoose(1);
                                     // Die 3 shows Medical and becomes Tactical. The ticks between
                                     // the taps give each popup time to open before the next tap
                                     // looks for its buttons.
                                     u.DoTap("ShipDie03");
                                     u.DoTick(0.3f);
                                     u.DoTap("Tactical");
                                     u.DoTick(0.3f);
                                     u.DoBack();  // leaves the follow-up popup unused
                                 },
                                 "Undo: Change a die's face",
                                 {}},
                      RecordCase{"ChangeToScanner",
                                 kOneShip,
                                 kMixed,
                                 nullptr,
                                 [](UndoRecordTest& u) {
                                     u.DoOpen(1);
                                     u.DoChoose(1);
                                     u.DoTap("ShipDie03");
                                     u.DoTick(0.3f);
                                     // A die turned into a scanner is locked and gets no follow-up
                                     // popup, so there is nothing to close here. The undo has to
                                     // restore both its Medical face and its free state.
                                     u.DoTap("Scanner");
                                 },
                                 "Undo: Change a die's face",
                                 {}},
                      RecordCase{"DiscardAUselessDie",
                                 kOneShip,
                                 kMixed,
                                 nullptr,
                                 [](UndoRecordTest& u) {
                                     u.DoOpen(2);  // Engineering at full hull can do nothing
                                     // Row 3 of an Engineering die is the discard. As the die has
                                     // nothing else to do, no question is asked and no ButtonYes
                                     // has to be tapped.
                                     u.DoChoose(3);
                                 },
                                 "Undo: Discard",
                                 {}}),
    [](const ::testing::TestParamInfo<RecordCase>& param) {
        return std::string(param.param.name);
    });

// Walks one game through the reasons in turn. The steps build on each other: the raiders have a
// single point so that the first shot defeats them, and the bomber stays as the only target for
// the second.
TEST_F(UndoTest, ButtonTextsFollowTheReasons) {
    StartGame(
        List({"EnemyShipData:tid.enemy.raiders:1:1:1", "EnemyShipData:tid.enemy.bomber:3:1:2"}));
    EXPECT_EQ(Undo().CanUndoLastAction(), UndoManager::CantUndoReason::NothingToUndo);
    EXPECT_EQ(Undo().GetButtonText(), "Nothing to undo");
    RollWith(kMixed);

    // One action: it can be taken back, and the label names it.
    OpenActions(4);
    Choose(2);  // stasis: two candidates, the prompt asks
    // Cancelling gives die 4 back and leaves no record, so the same die can recharge below and
    // that action is the first on the list.
    Tap(SelectionPrompt::kButtonCancelName);
    Tick(0.3f);
    Bars().SetShieldForTesting(2);
    OpenActions(4);
    Choose(1);
    EXPECT_EQ(Undo().CanUndoLastAction(), UndoManager::CantUndoReason::None);
    EXPECT_EQ(Undo().GetButtonText(), "Undo: Recharge shields");

    // While a target is chosen the list cannot be touched.
    OpenActions(5);
    Choose(1);
    ASSERT_EQ(StateName(), "GameInteractionStateDamageEnemy");
    EXPECT_EQ(Undo().CanUndoLastAction(), UndoManager::CantUndoReason::WrongInteractionState);
    EXPECT_EQ(Undo().GetButtonText(), "Finish or cancel the current action first");
    // Calling the undo while it is refused must do nothing: the recharge stays on the list and the
    // shields, raised from 2, stay at 4.
    Undo().UndoLastAction();
    EXPECT_EQ(Undo().LastActionsCount(), 1);
    EXPECT_EQ(Bars().HpShield(), 4);

    // A defeat empties the list.
    Tap("tid.enemy.raiders");
    Tick(0.5f);
    EXPECT_EQ(Undo().CanUndoLastAction(), UndoManager::CantUndoReason::ThreatDefeated);
    EXPECT_EQ(Undo().GetButtonText(), "Can't undo: a threat was defeated");

    // One more action can be undone, and then the defeat shows again.
    OpenActions(6);
    // The shot at the raiders counted as the first Tactical die, so die 6 deals 2. With one ship
    // left the row names it, and choosing the row hits it without a prompt.
    EXPECT_EQ(Selector()->ActionSelectors()[0]->label, "<b>Deal 2 damage</b>\nBomber");
    Choose(1);
    EXPECT_EQ(Undo().GetButtonText(), "Undo: Deal 2 damage");
    Undo().UndoLastAction();
    // Index 0 is the bomber now, since the raiders have left the board. Its health goes from 1
    // back to 3.
    EXPECT_EQ(dynamic_cast<EnemyShipData&>(Threat(0)).Health(), 3);
    EXPECT_EQ(Die(6).GetState(), State::None);
    EXPECT_EQ(Undo().GetButtonText(), "Can't undo: a threat was defeated");

    // Outside the assignment, records are not offered.
    OpenActions(2);
    Choose(3);  // discard the Engineering die (full hull, nothing else to do)
    // Sets the state directly, without playing the turn to its end. The discard just made is a
    // record that could be undone during the assignment, yet the button reads the same as for an
    // empty list.
    Controller().SetInteractionState(std::make_unique<GameInteractionStateNone>(Controller()));
    EXPECT_EQ(Undo().CanUndoLastAction(), UndoManager::CantUndoReason::NotAssignPhase);
    EXPECT_EQ(Undo().GetButtonText(), "Nothing to undo");
}

// Stacks a recharge, a repair and a shot, then takes them back one by one. The label after each
// undo shows which record is on top.
TEST_F(UndoTest, RepeatedUndosWalkBackNewestFirst) {
    StartGame(List(kOneShip));
    RollWith(kMixed);
    Bars().SetShieldForTesting(1);
    Bars().SetHullForTesting(5);
    Snapshot start = Take();
    OpenActions(4);
    Choose(1);  // recharge
    OpenActions(2);
    Choose(1);  // repair 1
    OpenActions(5);
    Choose(1);  // 1 damage to the only ship
    ASSERT_EQ(Undo().LastActionsCount(), 3);
    EXPECT_EQ(Undo().GetButtonText(), "Undo: Deal 1 damage");
    Undo().UndoLastAction();
    EXPECT_EQ(Undo().GetButtonText(), "Undo: Repair hull (+1)");
    Undo().UndoLastAction();
    // Two undos have removed the shot and the repair, so the hull is back from 6 to 5. The shields
    // must still be at 4, because the recharge is the oldest record and has not been touched.
    EXPECT_EQ(Bars().HpHull(), 5);
    EXPECT_EQ(Bars().HpShield(), 4);
    Undo().UndoLastAction();
    Tick(0.3f);
    EXPECT_EQ(Take(), start);
    EXPECT_EQ(Undo().CanUndoLastAction(), UndoManager::CantUndoReason::NothingToUndo);
    // The second Tactical die is strong again only while the first one still counts.
    OpenActions(5);
    // Had the undone shot still been counted, die 5 would be the second Tactical die of the round
    // and the row would offer 2 damage.
    EXPECT_EQ(Selector()->ActionSelectors()[0]->label, "<b>Deal 1 damage</b>\nRaiders");
}

}  // namespace
