/*
 * Opens the action popup of a die and reads its rows: which are listed, whether they can be
 * chosen, the reason if not, and the text shown. Most tests leave one die free, open it, check the
 * rows, close the popup, change the board, bars or dice and open it again to see the difference.
 * Others follow a choice further, into the question before a discard or the picker for a new face.
 * Closing is followed by a short Tick so that the popup is gone before the next one opens.
 */
#include <gtest/gtest.h>

#include "game/ActionsHarness.h"
#include "ui/Palette.h"

namespace {

class DieActionSelectorTest : public ActionsHarness {
protected:
    // A copy of what one row of the popup shows. The strings are held by value, so a Row can still
    // be read after the popup has closed. The reason is empty when the row is available.
    struct Row {
        std::string name;
        std::string tid;
        bool available;
        std::string reason;
        std::string label;
    };
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        DieActionSelector* selector = Selector();
        // With no popup open the list is empty, so a test that indexes it has to open a die's
        // actions first.
        if (!selector) return rows;
        for (const DieAction* row : selector->ActionSelectors()) {
            rows.push_back(
                {row->GetNode().Name(), row->tid, row->available, row->reasonTid, row->label});
        }
        return rows;
    }
    std::vector<std::string> RowKeys() {
        std::vector<std::string> keys;
        for (const Row& row : Rows()) keys.push_back(row.tid);
        return keys;
    }
    // The result refers into the caller's vector, which therefore has to be a named variable that
    // outlives it, not the temporary returned by Rows().
    const Row& RowWith(const std::vector<Row>& rows, const std::string& tid) {
        for (const Row& row : rows) {
            if (row.tid == tid) return row;
        }
        // Static because the function returns a reference. ADD_FAILURE marks the test as failed
        // but lets it run on, so the caller still needs a valid Row to read.
        static Row none;
        ADD_FAILURE() << "no row " << tid;
        return none;
    }
    // The five other dice are used, so only die 1 is free.
    void OnlyDieOneFree(Face face) {
        RollWith(
            {face, Face::Tactical, Face::Tactical, Face::Tactical, Face::Tactical, Face::Tactical});
        for (int i = 2; i <= 6; ++i) SetDie(i, Face::Tactical, State::Used);
    }
};

TEST_F(DieActionSelectorTest, EveryFaceListsItsRowsInOrderWithTheirNames) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:2:1:-"}));
    RollWith({Face::Tactical, Face::Tactical, Face::Tactical, Face::Tactical, Face::Tactical,
              Face::Tactical});
    struct Case {
        Face face;
        std::vector<std::string> keys;
    };
    // The position in each list is the number passed to Choose: for Science, 2 is the stasis beam
    // and 4 the discard. Rows that cannot be used are listed too, such as the repair at full hull
    // here, so the numbers do not shift with the state of the game.
    const std::vector<Case> cases = {
        {Face::Commander,
         {"tid.die_action.changedie", "tid.die_action.reroll", "tid.die_action.assignmission",
          "tid.die_action.discard"}},
        {Face::Engineering,
         {"tid.die_action.repairhull", "tid.die_action.assignmission", "tid.die_action.discard"}},
        {Face::Medical,
         {"tid.die_action.returninfirmary", "tid.die_action.returnscanner",
          "tid.die_action.assignmission", "tid.die_action.discard"}},
        {Face::Science,
         {"tid.die_action.rechargeshields", "tid.die_action.stasisbeam",
          "tid.die_action.assignmission", "tid.die_action.discard"}},
        {Face::Tactical,
         {"tid.die_action.dealdamage", "tid.die_action.assignmission", "tid.die_action.discard"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ShipDie::FaceName(c.face));
        SetDie(1, c.face, State::None);
        OpenActions(1);
        EXPECT_EQ(RowKeys(), c.keys);
        std::vector<Row> rows = Rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            // Node names count from 1 in the order of the list; other tests use them to tap a row
            // or to ask whether it can be tapped.
            EXPECT_EQ(rows[i].name, "DieActionSelector0" + std::to_string(i + 1));
            EXPECT_NE(Find(rows[i].name), nullptr);
        }
        // The die's picture and name head the popup.
        EXPECT_EQ(Selector()->image->graphic->image, ShipDie::GetImageForFace(c.face));
        EXPECT_EQ(Selector()->title->graphic->text, Die(1).GetFaceName());
        Back();  // closes the popup without choosing
        Tick(0.3f);
        EXPECT_TRUE(OpenPopups().empty());
        EXPECT_EQ(Die(1).GetState(), State::None);
    }
}

// Changing a face and rolling again both act on other dice. With dice 2 to 6 used both rows are
// greyed, and freeing die 2 alone is enough to open them.
TEST_F(DieActionSelectorTest, CommanderNeedsAnotherFreeDie) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:2:1:-"}));
    OnlyDieOneFree(Face::Commander);
    OpenActions(1);
    std::vector<Row> alone = Rows();
    for (const char* tid : {"tid.die_action.changedie", "tid.die_action.reroll"}) {
        EXPECT_FALSE(RowWith(alone, tid).available);
        EXPECT_EQ(RowWith(alone, tid).reason, "tid.die_action_reason.noships");
    }
    EXPECT_FALSE(CanTap("DieActionSelector01"));
    Back();
    Tick(0.3f);

    SetDie(2, Face::Tactical, State::None);
    OpenActions(1);
    std::vector<Row> two = Rows();
    EXPECT_TRUE(RowWith(two, "tid.die_action.changedie").available);
    EXPECT_TRUE(RowWith(two, "tid.die_action.reroll").available);
    EXPECT_TRUE(CanTap("DieActionSelector01"));
}

TEST_F(DieActionSelectorTest, RepairShowsItsAmountAndNeedsAHullBelowMaximum) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:2:1:-"}));
    OnlyDieOneFree(Face::Engineering);
    OpenActions(1);
    Row full = Rows()[0];
    EXPECT_FALSE(full.available);
    EXPECT_EQ(full.reason, "tid.die_action_reason.hullrepaired");
    // A greyed row keeps its first line, amount included, and gives the reason on a second line.
    EXPECT_EQ(full.label, "<b>Repair hull (+1)</b>\nHull is already intact");
    EXPECT_FALSE(CanTap("DieActionSelector01"));
    Back();
    Tick(0.3f);

    // From 6 both points of a second Engineering die fit below the maximum, so the row shows +2.
    // The count is raised by hand; no die is spent for it.
    Bars().SetHullForTesting(6);
    Ship().OnDieUsed(Face::Engineering);  // a first Engineering die was counted this round
    OpenActions(1);
    EXPECT_TRUE(Rows()[0].available);
    EXPECT_EQ(Rows()[0].label, "<b>Repair hull (+2)</b>");
}

TEST_F(DieActionSelectorTest, RechargeTellsOfflineShieldsFromFullOnes) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:2:1:-"}));
    OnlyDieOneFree(Face::Science);
    struct Case {
        bool online;
        int shield;
        std::string reason;
    };
    // Full shields, shields offline, then shields online at 2 of 4. The empty reason of the last
    // case stands for an available row, which is how the checks below read it.
    for (const Case& c :
         {Case{true, 4, "tid.die_action_reason.shieldscharged"},
          Case{false, 0, "tid.die_action_reason.shieldsoffline"}, Case{true, 2, ""}}) {
        SCOPED_TRACE(c.reason);
        Bars().SetShieldsOnline(c.online);
        Bars().SetShieldForTesting(c.shield);
        OpenActions(1);
        Row recharge = Rows()[0];
        EXPECT_EQ(recharge.tid, "tid.die_action.rechargeshields");
        EXPECT_EQ(recharge.available, c.reason.empty());
        EXPECT_EQ(recharge.reason, c.reason);
        Back();
        Tick(0.3f);
    }
}

TEST_F(DieActionSelectorTest, BlockingThreatGreysTheFaceButNotItsOwnMission) {
    StartGame(List({"EnemyCosmicExistentialismData", "EnemyCommsOfflineData"}));
    OnlyDieOneFree(Face::Science);
    OpenActions(1);
    std::vector<Row> science = Rows();
    for (const char* tid : {"tid.die_action.rechargeshields", "tid.die_action.stasisbeam"}) {
        // Refers into science, which stays alive to the end of the test.
        const Row& row = RowWith(science, tid);
        EXPECT_FALSE(row.available);
        EXPECT_EQ(row.reason, "tid.die_action_reason.threat");
        // Searches for the blocker's name because the label starts with the name of the action,
        // which differs between the two rows.
        EXPECT_NE(row.label.find("Blocked by Cosmic Existentialism"), std::string::npos);
    }
    // The blocking threat's own mission takes Science dice: it stays open and names its target.
    const Row& mission = RowWith(science, "tid.die_action.assignmission");
    EXPECT_TRUE(mission.available);
    EXPECT_EQ(mission.label, "<b>Send on a mission</b>\nCosmic Existentialism");
    Back();
    Tick(0.3f);

    // Comms Offline blocks Commander dice and its mission wants Engineering: all greyed.
    SetDie(1, Face::Commander, State::None);
    // Gives the Commander another die to act on, so that the blocking threat is the only thing
    // left to grey its first two rows.
    SetDie(2, Face::Tactical, State::None);
    OpenActions(1);
    for (const Row& row : Rows()) {
        if (row.tid == "tid.die_action.discard") continue;
        EXPECT_FALSE(row.available) << row.tid;
        EXPECT_EQ(row.reason, "tid.die_action_reason.threat") << row.tid;
        EXPECT_NE(row.label.find("Comms Offline"), std::string::npos);
    }
    // A discard does not count as something to do; otherwise this would be true for any free die.
    EXPECT_FALSE(DieActionSelector::CanDoAnything(Die(1), Controller()));
}

TEST_F(DieActionSelectorTest, SingleTargetIsNamedOnTheSecondLine) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:2:1:-"}));
    OnlyDieOneFree(Face::Tactical);
    OpenActions(1);
    EXPECT_EQ(Rows()[0].label, "<b>Deal 1 damage</b>\nRaiders");
    Back();
    Tick(0.3f);

    // A second ship makes the target ambiguous, so the row drops its second line and the choice is
    // left to the prompt.
    ThreatsArea().PlaceOnBoardForTesting(List({"EnemyShipData:tid.enemy.bomber:2:1:-"}));
    Tick(1.0f);
    OpenActions(1);
    EXPECT_EQ(Rows()[0].label, "<b>Deal 1 damage</b>");
}

TEST_F(DieActionSelectorTest, DiscardAsksOnlyWhenTheDieCouldStillAct) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:2:1:-"}));
    OnlyDieOneFree(Face::Tactical);
    // The button offers a discard while a free die can still act, and the end of the turn once
    // none can. Die 1 is the only free die, so its discard below switches the text.
    EXPECT_EQ(Controller().diceArea()->GetInteractButton()->TextKey(), "tid.interact.discard");

    OpenActions(1);
    Choose(3);  // discard
    EXPECT_EQ(OpenPopups(), (std::vector<std::string>{"DieActionSelector", "YesNo"}));
    Tap("ButtonNo");
    Tick(0.3f);
    // The no closes just the question. The action popup beneath stays open, which is why the next
    // Choose works without opening the die again.
    EXPECT_EQ(OpenPopups(), std::vector<std::string>{"DieActionSelector"});
    EXPECT_EQ(Die(1).GetState(), State::None);

    Choose(3);
    Tap("ButtonYes");
    Tick(0.4f);
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_EQ(Die(1).GetState(), State::Used);
    EXPECT_EQ(Undo().LastActionsCount(), 1);
    EXPECT_EQ(Undo().GetButtonText(), "Undo: Discard");
    EXPECT_EQ(Controller().diceArea()->GetInteractButton()->TextKey(), "tid.interact.endturn");

    // A die that can do nothing is discarded at once.
    ThreatsArea().PlaceOnBoardForTesting(List({"EnemyCosmicExistentialismData"}));
    Tick(1.0f);
    SetDie(2, Face::Engineering, State::None);
    // At full hull an Engineering die has nothing to repair, and neither threat on the board has a
    // mission for it. Its discard therefore skips the question, and both popups are absent right
    // after the choice.
    OpenActions(2);
    EXPECT_FALSE(DieActionSelector::CanDoAnything(Die(2), Controller()));
    Choose(3);
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_EQ(Die(2).GetState(), State::Used);
}

}  // namespace

namespace {

// The popup says which die it acts for, by its place in the row, and the face picker marks
// the face the die to change shows now.
TEST_F(DieActionSelectorTest, ThePopupNamesItsDieAndTheFacePickerMarksTheCurrentFace) {
    StartGame(List({"EnemyShipData:tid.enemy.corsair:3:1:-"}));
    RollWith({Face::Commander, Face::Tactical, Face::Medical, Face::Engineering, Face::Tactical,
              Face::Science});
    for (int number : {1, 5}) {
        OpenActions(number);
        ASSERT_NE(Selector(), nullptr);
        EXPECT_EQ(DieActionSelector::DieNumber(Die(number)), number);
        EXPECT_EQ(Find(DieActionSelector::kWhichDieName)->graphic->text,
                  "Crew die " + std::to_string(number) + " of 6");
        const auto& marks = Find(DieActionSelector::kDieMarksName)->Children();
        ASSERT_EQ(marks.size(), 6u);
        for (size_t i = 0; i < marks.size(); ++i) {
            // Compares both ways: the die's own mark must have the accent colour and the other
            // five must not.
            EXPECT_EQ(marks[i]->graphic->color == Palette::kAccent,
                      i + 1 == static_cast<size_t>(number))
                << "mark " << i + 1 << " for die " << number;
        }
        Back();
        Tick(0.3f);
    }

    for (int target : {3, 4}) {
        OpenActions(1);
        Choose(1);  // change a die's face
        Tap(DieName(target));
        Tick(0.3f);
        // The cast gives null if some other popup is on top, which the assertion below reports
        // before the pointer is used.
        auto* picker =
            dynamic_cast<DieFaceSelector*>(Controller().GetPopupController()->TopPopup());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->MarkedFace(), Die(target).face);
        Back();
        Tick(0.3f);
        // Closing the picker can leave the game still waiting for a die to change. The cancel then
        // gives the Commander back, so that die 1 can be opened again for the next target.
        if (StateName() != "GameInteractionStateAssign") {
            Tap(SelectionPrompt::kButtonCancelName);
            Tick(0.3f);
        }
    }
}

}  // namespace
