#pragma once

#include "game/actions/IPlayerAction.h"

class EnemyData;

// A die went on a threat's away mission (without completing it); undo takes it off again.
// A die on a mission is counted in no ship section.
class PlayerActionAssignMission : public IPlayerAction {
public:
    PlayerActionAssignMission(GameController& gameController, ShipDie& dieUsed, EnemyData& enemy)
        : IPlayerAction(gameController, dieUsed), _enemy(&enemy) {}
    std::string GetName() const override { return "tid.die_action.assignmission"; }
    EnemyData& Enemy() const { return *_enemy; }

protected:
    void UndoImpl() override;
    bool WasAssignedToShip() const override { return false; }

private:
    EnemyData* _enemy;
};
