/*
 * Judges a die by its state: one in use for targeting stays Used, so anything else means a threat
 * took it.
 */
#include "game/states/IGameInteractionState.h"

#include "game/GameController.h"
#include "game/ShipDie.h"

bool IGameInteractionState::IsTakenByThreat(const ShipDie& die) {
    return die.GetState() != ShipDie::State::Used;
}

bool IGameInteractionState::IsDieInteractable(const ShipDie& die) const {
    return die.GetState() == ShipDie::State::None && !_gameController->IsResolvingScanners();
}
