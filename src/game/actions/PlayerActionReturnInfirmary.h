#pragma once

#include <vector>

#include "game/actions/IPlayerAction.h"

// A Medical die brought every die back from the infirmary; undo sends them back.
class PlayerActionReturnInfirmary : public IPlayerAction {
public:
    PlayerActionReturnInfirmary(GameController& gameController, ShipDie& dieUsed,
                                std::vector<ShipDie*> dieReturned);
    std::string GetName() const override { return "tid.die_action.returninfirmary"; }

protected:
    void UndoImpl() override;
    bool WasAssignedToShip() const override { return true; }

private:
    std::vector<ShipDie*> _dieReturned;
};
