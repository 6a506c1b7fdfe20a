#pragma once

#include "game/states/IGameInteractionState.h"

// The assignment phase with nothing chosen: a free die opens its actions, a die on a mission
// can be called back for the next round.
class GameInteractionStateAssign : public IGameInteractionState {
public:
    using IGameInteractionState::IGameInteractionState;
    void OnDieClicked(ShipDie& shipDie) override;
    bool IsDieInteractable(const ShipDie& die) const override;
    std::string Name() const override { return "GameInteractionStateAssign"; }
};
