#pragma once

#include <cstdint>

#include "game/actions/IPlayerAction.h"

// An Engineering die repaired the hull; undo takes exactly the repaired points off again.
class PlayerActionRepairHull : public IPlayerAction {
public:
    PlayerActionRepairHull(GameController& gameController, ShipDie& dieUsed,
                           int32_t amountRepaired);
    std::string GetName() const override { return "tid.die_action.repairhull"; }
    std::optional<int32_t> GetParameter() const override { return _amountRepaired; }

protected:
    void UndoImpl() override;
    bool WasAssignedToShip() const override { return true; }

private:
    int32_t _amountRepaired;
};
