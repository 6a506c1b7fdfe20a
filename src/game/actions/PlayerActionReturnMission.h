#pragma once

#include "game/actions/IPlayerAction.h"

class EnemyData;

// A die was called back from a threat's mission for the next round; undo puts it back on.
class PlayerActionReturnMission : public IPlayerAction {
public:
    PlayerActionReturnMission(GameController& gameController, ShipDie& dieUsed, EnemyData& enemy)
        : IPlayerAction(gameController, dieUsed), _enemy(&enemy) {}
    std::string GetName() const override { return "tid.undo_action.returnmission"; }

protected:
    void UndoImpl() override;
    bool WasAssignedToShip() const override { return false; }

private:
    EnemyData* _enemy;
};
