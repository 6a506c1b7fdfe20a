// The enemy turn's line tells what a threat did in its own name, and only what threats did.
#include <gtest/gtest.h>

#include "game/ActionsHarness.h"
#include "game/EnemyTurnLog.h"

namespace {

using Face = ShipDie::Face;

class EnemyTurnLogTest : public ActionsHarness {
protected:
    std::vector<std::string> Log() { return Controller().TurnLog()->Entries(); }
    bool Shown() {
        Node* line = Find("EnemyTurnLog");
        return line && line->ActiveInHierarchy();
    }
};

TEST_F(EnemyTurnLogTest, ANebulaTakingTheShieldsIsToldAsThatAndNotAsAHit) {
    StartGame({});
    ASSERT_FALSE(Shown());
    ThreatsArea().PlaceOnBoardForTesting(List({"EnemyShipNebulaData"}));
    Tick(1.0f);
    EXPECT_EQ(Log(), std::vector<std::string>{"Nebula: shields offline"});
    EXPECT_TRUE(Shown());

    // The roll empties it; what the player does and undoes is never told there.
    RollWith(std::vector<Face>(6, Face::Engineering));
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(Shown());
    Bars().SetHullForTesting(5);
    OpenActions(1);
    Choose(1);
    ASSERT_EQ(Bars().HpHull(), 6);
    Undo().UndoLastAction();
    ASSERT_EQ(Bars().HpHull(), 5);
    EXPECT_TRUE(Log().empty());
}

TEST_F(EnemyTurnLogTest, SuddenDeathHitsAreToldUnderTheirOwnName) {
    StartGame({});
    // A host's combat plays under sudden death: an empty deck costs a point a turn.
    ThreatsArea().SetDeckForTesting({});
    ASSERT_TRUE(ThreatsArea().SuddenDeath());
    RollWith(std::vector<Face>(6, Face::Engineering));
    Controller().DiscardDice();
    ASSERT_TRUE(RunUntil(
        [this] { return Controller().Phase() == GameController::PhaseState::PlayerRoll; }, 20.0f));
    EXPECT_EQ(Log(), std::vector<std::string>{"Sudden death: 1 damage"});
}

}  // namespace
