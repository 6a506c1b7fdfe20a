/*
 * Checks two undo records on their own, without going through the popups: one for dealt damage and
 * one for a changed die. Each test rolls fixed faces, marks the acting die used, builds the record
 * and makes by hand the changes it stands for. It then calls Undo() and compares dice, section
 * counts and statistics, and health where damage was dealt, with the values from before.
 */
#include <gtest/gtest.h>

#include "game/ActionsHarness.h"
#include "game/actions/PlayerActionChangeDie.h"
#include "game/actions/PlayerActionDealDamage.h"
#include "threats/external/EnemyShipData.h"

namespace {

class PlayerActionTest : public ActionsHarness {
protected:
    int Health(size_t index) { return dynamic_cast<EnemyShipData&>(Threat(index)).Health(); }
};

TEST_F(PlayerActionTest, DamageRecordAddsUpPerThreatAndGivesEveryPointBack) {
    StartGame(
        List({"EnemyShipData:tid.enemy.raiders:5:1:-", "EnemyShipData:tid.enemy.bomber:5:1:-"}));
    RollWith(std::vector<Face>(6, Face::Tactical));
    Die(1).SetState(State::Used);
    Ship().OnDieUsed(Face::Tactical);
    PlayerActionDealDamage action(Controller(), Die(1));
    // Threat 0 is hit twice and threat 1 once, so the three calls merge into two entries, 2 and 1,
    // and the parameter is their sum, 3.
    for (size_t target : {0u, 1u, 0u}) {
        int32_t dealt = Threat(target).Damage(1);
        action.AddDamage(Threat(target), dealt);
    }
    ASSERT_EQ(action.DamageDealt().size(), 2u);
    EXPECT_EQ(action.DamageDealt()[0].first, &Threat(0));
    EXPECT_EQ(action.DamageDealt()[0].second, 2);
    EXPECT_EQ(action.GetParameter(), 3);
    EXPECT_EQ(Stats().RoundDamageDealt, 3);

    action.Undo();
    EXPECT_EQ(Health(0), 5);
    EXPECT_EQ(Health(1), 5);
    EXPECT_EQ(Stats().RoundDamageDealt, 0);
    EXPECT_EQ(Ship().GetAmount(Face::Tactical), 0);
    EXPECT_EQ(Die(1).GetState(), State::None);
}

TEST_F(PlayerActionTest, ChangeRecordNotesTheFaceBeforeTheChange) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:5:1:-"}));
    RollWith({Face::Commander, Face::Medical, Face::Medical, Face::Medical, Face::Medical,
              Face::Medical});
    Die(1).SetState(State::Used);
    // The constructor notes die 2's face and counts the change, so the record has to be built
    // before SetFace below; built afterwards it would note Scanner instead of Medical.
    PlayerActionChangeDie action(Controller(), Die(1), Die(2));
    EXPECT_EQ(action.ChangedDieFace(), Face::Medical);
    EXPECT_EQ(Stats().DieChanges, 1);
    Die(2).SetFace(Face::Scanner);
    Die(2).SetState(State::Scanner);
    Ship().OnDieUsed(Face::Commander);

    action.Undo();
    EXPECT_EQ(Die(2).GetFace(), Face::Medical);
    EXPECT_EQ(Die(2).GetState(), State::None);
    EXPECT_EQ(Die(1).GetState(), State::None);
    EXPECT_EQ(Stats().DieChanges, 0);
    EXPECT_EQ(Ship().GetAmount(Face::Commander), 0);
}

}  // namespace
