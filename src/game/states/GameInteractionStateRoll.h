#pragma once

#include "game/states/IGameInteractionState.h"

// Before the roll: only dice on missions can be tapped, to call them back into the pool.
class GameInteractionStateRoll : public IGameInteractionState {
public:
    using IGameInteractionState::IGameInteractionState;
    // A die on a mission: asks, then takes it off its mission into the pool (no undo entry).
    void OnDieClicked(ShipDie& shipDie) override;
    bool IsDieInteractable(const ShipDie& die) const override;
    std::string Name() const override { return "GameInteractionStateRoll"; }
};
