#pragma once

#include "game/actions/IPlayerAction.h"

// A Medical die freed a locked scanner; undo locks it again.
class PlayerActionReturnScanner : public IPlayerAction {
public:
    PlayerActionReturnScanner(GameController& gameController, ShipDie& dieUsed,
                              ShipDie& dieReturned)
        : IPlayerAction(gameController, dieUsed), _dieReturned(&dieReturned) {}
    std::string GetName() const override { return "tid.die_action.returnscanner"; }

protected:
    void UndoImpl() override;
    bool WasAssignedToShip() const override { return true; }

private:
    ShipDie* _dieReturned;
};
