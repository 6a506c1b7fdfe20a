#pragma once

#include "game/actions/IPlayerAction.h"

class EnemyData;

// A Science die put a threat in stasis; undo lifts the stasis.
class PlayerActionStasisBeam : public IPlayerAction {
public:
    PlayerActionStasisBeam(GameController& gameController, ShipDie& dieUsed, EnemyData& enemy)
        : IPlayerAction(gameController, dieUsed), _enemy(&enemy) {}
    std::string GetName() const override { return "tid.die_action.stasisbeam"; }
    EnemyData& Enemy() const { return *_enemy; }

protected:
    void UndoImpl() override;
    bool WasAssignedToShip() const override { return true; }

private:
    EnemyData* _enemy;
};
