#pragma once

#include "game/states/IGameInteractionState.h"

// While dice roll and during the enemy phase: no die can be used.
class GameInteractionStateNone : public IGameInteractionState {
public:
    using IGameInteractionState::IGameInteractionState;
    bool IsDieInteractable(const ShipDie&) const override { return false; }
    std::string Name() const override { return "GameInteractionStateNone"; }
};
