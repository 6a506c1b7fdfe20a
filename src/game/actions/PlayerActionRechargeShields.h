#pragma once

#include <cstdint>

#include "game/actions/IPlayerAction.h"

// A Science die recharged the shields; undo puts back the shield value from before.
class PlayerActionRechargeShields : public IPlayerAction {
public:
    PlayerActionRechargeShields(GameController& gameController, ShipDie& dieUsed,
                                int32_t previousShieldHP);
    std::string GetName() const override { return "tid.die_action.rechargeshields"; }

protected:
    void UndoImpl() override;
    bool WasAssignedToShip() const override { return true; }

private:
    int32_t _previousShieldHP;
};
