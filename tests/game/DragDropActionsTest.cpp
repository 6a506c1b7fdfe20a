/*
 * Drags dies with queued pointer events and checks what the drop does to the game. DragTo presses,
 * moves in steps, records the open zones while the die is still held, and then releases. A table
 * pairs faces with targets; its test compares a snapshot from before the drop with one taken after
 * the undo. The remaining tests cover drags that must change nothing: a die or target that changes
 * in mid-drag, a drop outside the zones, dragging that is not allowed, and a blocked face. Tests
 * start the game and roll before they set hull, shields or dice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/ActionsHarness.h"
#include "persistence/GameSettings.h"
#include "scenes/GameScene.h"
#include "threats/Enemy.h"

namespace {

// The game with drag and drop on; dies are dragged by pointer events as a finger does.
class DragDropActionsTest : public ActionsHarness {
protected:
    // Runs before the test body, so the option is already on when StartGame loads the scene.
    void SetUp() override { settings().SetValue(GameSettings::Setting::DragAndDrop, true); }

    // Threats count from 0, while dice count from 1. A name other than the stasis or damage zone
    // yields the mission zone.
    Node& CardZone(size_t threat, const char* zone) {
        const Enemy::Views& v = Threat(threat).GetView()->GetViews();
        std::string name = zone;
        return *(name == "DropZoneStasis"   ? v.dropZoneStasis
                 : name == "DropZoneDamage" ? v.dropZoneDamage
                                            : v.dropZoneMission);
    }
    // The zones are hidden until a drag opens them and the target is looked up before the drag, so
    // the search has to include inactive nodes.
    Node& DieZone(int number, const char* zone) {
        return *Die(number).GetNode().FindIncludingInactive(zone);
    }
    // Entries join the owner and its zone, as in ShipDie03/DropZoneCommander.
    std::vector<std::string> OpenZones() {
        std::vector<std::string> out;
        for (auto& z : GameScene::OpenDropZones(engine())) out.push_back(z.get<std::string>());
        // A card under the pointer comes in front of the others: the order is not the point.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Presses on die `number`, moves to `target` in steps and, unless `between` is given,
    // releases there; `between` runs just before the release.
    void DragTo(int number, Node& target, const std::function<void()>& between = {}) {
        // Read before the press, because the die leaves this place once it follows the pointer.
        // The steps below are measured from here.
        Vec2 from = Die(number).GetNode().WorldRect().Center();
        engine().QueueInput({InputEvent::Kind::PointerDown, from});
        engine().Tick(kStep);
        // Towards where the target is now: the dice of the row make room as a die passes.
        Vec2 to{};
        for (int i = 1; i <= 6; ++i) {
            to = target.WorldRect().Center();
            // The float divisor keeps the fraction: step 3 is halfway, step 6 is on the target.
            // Integer division would leave the first five steps at the start.
            engine().QueueInput({InputEvent::Kind::PointerMove, from + (to - from) * (i / 6.0f)});
            engine().Tick(kStep);
        }
        // The sixth move may itself have shifted the target, so its place is read once more and
        // the pointer set on it.
        to = target.WorldRect().Center();
        engine().QueueInput({InputEvent::Kind::PointerMove, to});
        engine().Tick(kStep);
        // Has to be read before the release, since the drop hides the zones. Each drag overwrites
        // the previous list.
        zonesDuringDrag = OpenZones();
        if (between) between();
        // Releases where the last move ended, even if the hook has moved the target since.
        engine().QueueInput({InputEvent::Kind::PointerUp, to});
        engine().Tick(kStep);
    }

    std::vector<std::string> zonesDuringDrag;
};

// DropCase names this class in its function signatures, while the class needs DropCase as its
// parameter type, so one must be declared ahead.
class DropTable;

// One row of the table. The steps and the target are functions because the nodes they use exist
// only once the game has been loaded. An empty setUp or finish is skipped.
struct DropCase {
    const char* what;
    std::vector<std::string> board;
    std::vector<ShipDie::Face> faces;
    // Runs after the roll and before the snapshot, so the undo must return to the state made here.
    std::function<void(DropTable&)> setUp;
    int die;
    std::function<Node&(DropTable&)> target;
    std::vector<std::string> zones;          // open during the drag; empty: not checked
    std::function<void(DropTable&)> finish;  // completes a two-step action
    std::function<bool(DropTable&)> done;
    const char* undoText;
};

// The helpers are protected in the bases, and the table's lambdas are not members of the class, so
// the using-declarations make them public.
class DropTable : public DragDropActionsTest, public ::testing::WithParamInterface<DropCase> {
public:
    // The fixture's helpers, for the table's lambdas.
    using ActionsHarness::Bars;
    using ActionsHarness::Die;
    using ActionsHarness::SetDie;
    using ActionsHarness::Tap;
    using ActionsHarness::Threat;
    using ActionsHarness::Tick;
    using DragDropActionsTest::CardZone;
    using DragDropActionsTest::DieZone;
};

const std::vector<ShipDie::Face> kSix(ShipDie::Face face) {
    return std::vector<ShipDie::Face>(6, face);
}

// The rows are built when the tests are registered, before a fixture exists. Whatever touches the
// game therefore has to stay inside a lambda.
std::vector<DropCase> DropCases() {
    using F = ShipDie::Face;
    using S = ShipDie::State;
    const std::vector<std::string> ships = {"EnemyShipData:tid.enemy.raiders:3:1:-",
                                            "EnemyShipData:tid.enemy.bomber:3:1:-"};
    // The set-ups leave room for a visible change: the hull goes from 5 to 6, the shields from 1
    // to 4, and the second ship's health from 3 to 2.
    return {
        {"EngineeringOnTheHull",
         ships,
         kSix(F::Engineering),
         [](DropTable& t) { t.Bars().SetHullForTesting(5); },
         1,
         [](DropTable& t) -> Node& { return *t.Bars().DropZoneHull(); },
         {"HullRow/DropZoneHull"},
         {},
         [](DropTable& t) { return t.Bars().HpHull() == 6; },
         "Undo: Repair hull (+1)"},
        {"ScienceOnTheShields",
         ships,
         kSix(F::Science),
         [](DropTable& t) { t.Bars().SetShieldForTesting(1); },
         1,
         [](DropTable& t) -> Node& { return *t.Bars().DropZoneShields(); },
         {"ShieldRow/DropZoneShields"},
         {},
         [](DropTable& t) { return t.Bars().HpShield() == 4; },
         "Undo: Recharge shields"},
        {"TacticalOnADamageTarget",
         ships,
         kSix(F::Tactical),
         {},
         2,
         [](DropTable& t) -> Node& { return t.CardZone(1, "DropZoneDamage"); },
         {"tid.enemy.raiders/DropZoneDamage", "tid.enemy.bomber/DropZoneDamage"},
         {},
         [](DropTable& t) { return t.Threat(1).GenerateSerializedEnemy().HealthCurrent == 2; },
         "Undo: Deal 1 damage"},
        {"ScienceOnAStasisTarget",
         {"EnemyShipData:tid.enemy.raiders:3:1:1", "EnemyShipData:tid.enemy.bomber:3:1:2"},
         kSix(F::Science),
         {},
         1,
         [](DropTable& t) -> Node& { return t.CardZone(0, "DropZoneStasis"); },
         {"tid.enemy.raiders/DropZoneStasis", "tid.enemy.bomber/DropZoneStasis"},
         {},
         [](DropTable& t) { return t.Threat(0).IsInStasis(); },
         "Undo: Stasis beam"},
        {"TacticalOnAMissionTarget",
         {"EnemyInvadersData", "EnemyShipBoardingShipData"},
         kSix(F::Tactical),
         {},
         1,
         [](DropTable& t) -> Node& { return t.CardZone(0, "DropZoneMission"); },
         {},
         {},
         [](DropTable& t) { return t.Die(1).GetState() == S::Mission; },
         "Undo: Send on a mission"},
        {"CommanderOnAnotherDie",
         ships,
         {F::Commander, F::Medical, F::Medical, F::Medical, F::Medical, F::Medical},
         {},
         1,
         [](DropTable& t) -> Node& { return t.DieZone(3, "DropZoneCommander"); },
         {"ShipDie02/DropZoneCommander", "ShipDie03/DropZoneCommander",
          "ShipDie04/DropZoneCommander", "ShipDie05/DropZoneCommander",
          "ShipDie06/DropZoneCommander"},
         [](DropTable& t) {
             // The drop only opens the choice of a face. The popup gets time to appear, and the
             // tap then completes the action.
             t.Tick(0.3f);
             t.Tap("Engineering");
         },
         [](DropTable& t) { return t.Die(3).GetFace() == F::Engineering; },
         "Undo: Change a die's face"},
        {"MedicalOnAScanner",
         ships,
         kSix(F::Medical),
         [](DropTable& t) { t.SetDie(4, F::Scanner, S::Scanner); },
         1,
         [](DropTable& t) -> Node& { return t.DieZone(4, "DropZoneScanner"); },
         {"ShipDie04/DropZoneScanner"},
         {},
         [](DropTable& t) { return t.Die(4).GetState() == S::Used; },
         "Undo: Free a locked scanner"},
        {"MedicalOnTheInfirmary",
         ships,
         kSix(F::Medical),
         [](DropTable& t) {
             // Two dice wait in the infirmary, so the row can show that a drop on one of them
             // returns both.
             t.SetDie(5, F::None, S::Infirmary);
             t.SetDie(6, F::None, S::Infirmary);
         },
         2,
         [](DropTable& t) -> Node& { return t.DieZone(5, "DropZoneInfirmary"); },
         {"ShipDie05/DropZoneInfirmary", "ShipDie06/DropZoneInfirmary"},
         {},
         [](DropTable& t) {
             return t.Die(5).GetState() == S::Used && t.Die(6).GetState() == S::Used;
         },
         "Undo: Return crew from the infirmary"},
    };
}

// The order matters: roll, set up, snapshot, drop, finish, checks, undo. The first snapshot must
// hold the prepared state, for example a hull of 5, as that is what the undo has to restore.
TEST_P(DropTable, TheDropDoesTheActionAndItsUndoTakesItBack) {
    const DropCase& c = GetParam();
    StartGame(List(c.board));
    RollWith(c.faces);
    if (c.setUp) c.setUp(*this);
    Snapshot before = Take();
    // The set-up must leave no undo entry, or the single entry expected later could not be
    // credited to the drop.
    ASSERT_EQ(Undo().LastActionsCount(), 0);
    DragTo(c.die, c.target(*this));
    if (c.finish) c.finish(*this);
    Tick(0.5f);
    if (!c.zones.empty()) {
        std::vector<std::string> zones = c.zones;
        // Sorted like the recorded list, on a copy because the parameter is const.
        std::sort(zones.begin(), zones.end());
        EXPECT_EQ(zonesDuringDrag, zones);
    }
    EXPECT_TRUE(OpenZones().empty()) << "every zone is hidden after the drag";
    EXPECT_TRUE(c.done(*this));
    // The dragged die must be spent in some way; the state differs by action, such as Mission for
    // a die sent away.
    EXPECT_NE(Die(c.die).GetState(), ShipDie::State::None);
    EXPECT_EQ(Undo().GetButtonText(), c.undoText);
    // A two-step action, such as a change of face, must also leave just one entry.
    EXPECT_EQ(Undo().LastActionsCount(), 1);
    Undo().UndoLastAction();
    Tick(0.3f);
    // The snapshot covers dice, bars, threats, statistics and ship sections, so a side effect that
    // the undo forgot in one of them fails here.
    EXPECT_EQ(Take(), before);
}

INSTANTIATE_TEST_SUITE_P(FaceOnTarget, DropTable, ::testing::ValuesIn(DropCases()),
                         [](const auto& test) { return std::string(test.param.what); });

// The hook sends the die to the infirmary while it is held over an open zone, so the drop must
// judge the die as it is at release. The hull stays at 5 and the die keeps its new state.
TEST_F(DragDropActionsTest, ADieTakenByAThreatDuringTheDragDoesNothingWhereItIsDropped) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:-"}));
    RollWith(kSix(ShipDie::Face::Engineering));
    Bars().SetHullForTesting(5);
    DragTo(1, *Bars().DropZoneHull(), [this] { Die(1).SetState(ShipDie::State::Infirmary); });
    Tick(0.5f);
    EXPECT_EQ(Bars().HpHull(), 5);
    EXPECT_EQ(Undo().LastActionsCount(), 0);
    EXPECT_EQ(Die(1).GetState(), ShipDie::State::Infirmary);
}

// The hull rises from 7 to 8 while the die is held, and at 8 a repair is no longer accepted.
// Unlike a successful drop, this must leave the die unspent and nothing to undo.
TEST_F(DragDropActionsTest, ATargetThatStoppedAcceptingTheDieLeavesItFree) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:-"}));
    RollWith(kSix(ShipDie::Face::Engineering));
    Bars().SetHullForTesting(7);
    DragTo(2, *Bars().DropZoneHull(), [this] { Bars().SetHullForTesting(8); });
    Tick(0.5f);
    EXPECT_EQ(Die(2).GetState(), ShipDie::State::None);
    EXPECT_EQ(Undo().LastActionsCount(), 0);
}

TEST_F(DragDropActionsTest, ADropOnNothingLeavesTheDieFreeInItsPlace) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:-"}));
    RollWith(kSix(ShipDie::Face::Tactical));
    // Noted before the drag; the half second after the release gives the die time to travel back
    // to exactly this point.
    Vec2 home = Die(3).GetNode().WorldRect().Center();
    Node& nowhere = *engine().Find("PlayerDice");
    DragTo(3, nowhere);
    Tick(0.5f);
    EXPECT_EQ(zonesDuringDrag, std::vector<std::string>{"tid.enemy.raiders/DropZoneDamage"});
    EXPECT_EQ(Die(3).GetState(), ShipDie::State::None);
    EXPECT_EQ(Die(3).GetNode().WorldRect().Center(), home);
    EXPECT_EQ(Threat(0).GenerateSerializedEnemy().HealthCurrent, 3);
    EXPECT_TRUE(OpenZones().empty());
}

// Covers two separate reasons for a die to stay put: nothing has been rolled yet, and the option
// is switched off after the roll.
TEST_F(DragDropActionsTest, WithTheOptionOffOrDuringTheRollNoDieMoves) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:-"}));
    Vec2 home = Die(1).GetNode().WorldRect().Center();
    DragTo(1, *engine().Find("PlayerDice"));  // before the roll: nothing to assign
    EXPECT_EQ(Die(1).GetNode().WorldRect().Center(), home);
    RollWith(kSix(ShipDie::Face::Tactical));
    settings().SetValue(GameSettings::Setting::DragAndDrop, false);
    // The option is written straight to the settings, so the die is told to work out again whether
    // it can be dragged.
    Die(1).UpdateInteractability();
    DragTo(1, *engine().Find("PlayerDice"));
    EXPECT_EQ(engine().DraggedNode(), nullptr);
    // Recorded while the pointer was still down, so it shows that no zone opened during the
    // attempt, not merely that none is left afterwards.
    EXPECT_TRUE(zonesDuringDrag.empty());
    EXPECT_EQ(Die(1).GetNode().WorldRect().Center(), home);
}

TEST_F(DragDropActionsTest, ABlockedFaceOpensNoZoneAndItsThreatPulsesItsBlockMark) {
    StartGame(List({"EnemyCommsOfflineData", "EnemyShipData:tid.enemy.raiders:3:1:-"}));
    RollWith({ShipDie::Face::Commander, ShipDie::Face::Tactical, ShipDie::Face::Tactical,
              ShipDie::Face::Tactical, ShipDie::Face::Tactical, ShipDie::Face::Tactical});
    // Without this the test could pass for the wrong reason, since a die that cannot be dragged
    // opens no zones either.
    ASSERT_TRUE(Die(1).Draggable().Blocked);
    Node& mark = *Threat(0).GetView()->GetViews().blockReason;
    Node& otherMark = *Threat(1).GetView()->GetViews().blockReason;
    // A pulse grows and shrinks back, so a look at the end would miss it. The peaks start at the
    // resting scale of 1 and are raised frame by frame while the die is held.
    float largest = 1.0f;
    float otherLargest = 1.0f;
    DragTo(1, DieZone(3, "DropZoneCommander"), [&] {
        for (int i = 0; i < 10; ++i) {
            engine().Tick(kStep);
            largest = std::max(largest, mark.scale.x);
            otherLargest = std::max(otherLargest, otherMark.scale.x);
        }
    });
    // Leaves time for the pulse to run out, so that the mark can be checked to be back at exactly
    // 1.
    Tick(0.6f);
    EXPECT_TRUE(zonesDuringDrag.empty());
    EXPECT_GT(largest, 1.2f);
    // The second ship does not block the face, so its mark must not move at all.
    EXPECT_EQ(otherLargest, 1.0f);
    EXPECT_EQ(mark.scale.x, 1.0f);
    EXPECT_EQ(Die(1).GetState(), ShipDie::State::None);
    // The die under the pointer keeps its face, and no popup offers a new one.
    EXPECT_EQ(Die(3).GetFace(), ShipDie::Face::Tactical);
    EXPECT_TRUE(OpenPopups().empty());
}

}  // namespace
