// The built-in player's choice of a target while a die aims: only among the cards the game
// made targets, and a cancel at once when there is none.
#include <gtest/gtest.h>

#include "autoplay/AutoPlayer.h"
#include "game/ActionsHarness.h"
#include "threats/Enemy.h"
#include "threats/external/EnemyShipData.h"

namespace {

class AutoPlayerTest : public ActionsHarness {
protected:
    // Steps the player until the targeting state `state` has ended; false after `frames`.
    bool PlayUntilLeft(const std::string& state, int frames) {
        for (int i = 0; i < frames && StateName() == state; ++i) player.Step();
        return StateName() != state;
    }

    AutoPlayer player{engine(), {}};
};

TEST_F(AutoPlayerTest, AimsOnlyAtACardTheGameMadeATarget) {
    // The raiders can fall to this shot and would be the first choice, but take no tap.
    StartGame(
        List({"EnemyShipData:tid.enemy.raiders:1:1:1", "EnemyShipData:tid.enemy.bomber:3:1:2"}));
    RollWith(std::vector<Face>(6, Face::Tactical));
    OpenActions(1);
    Choose(1);
    ASSERT_EQ(StateName(), "GameInteractionStateDamageEnemy");
    Threat(0).GetView()->SetInteractable(false);
    ASSERT_TRUE(PlayUntilLeft("GameInteractionStateDamageEnemy", 10));
    EXPECT_EQ(dynamic_cast<EnemyShipData&>(Threat(0)).Health(), 1);
    EXPECT_EQ(dynamic_cast<EnemyShipData&>(Threat(1)).Health(), 2);
}

TEST_F(AutoPlayerTest, CancelsAtOnceWhenABlockerLeftNoTarget) {
    StartGame(
        List({"EnemyShipData:tid.enemy.raiders:3:1:1", "EnemyShipData:tid.enemy.bomber:3:1:2"}));
    RollWith(std::vector<Face>(6, Face::Science));
    OpenActions(1);
    Choose(2);
    ASSERT_EQ(StateName(), "GameInteractionStateStasisBeam");
    // Cosmic Existentialism arrives while the die aims: it blocks Science, no card is a target.
    ThreatsArea().PlaceOnBoardForTesting(List({"EnemyCosmicExistentialismData"}));
    ASSERT_TRUE(PlayUntilLeft("GameInteractionStateStasisBeam", 10));
    EXPECT_FALSE(Threat(0).IsInStasis());
    EXPECT_FALSE(Threat(1).IsInStasis());
}

}  // namespace
