/*
 * Keeps the dice brought back from the infirmary so that the step can be undone: construction adds
 * their number to the round's statistic, and the undo subtracts it again after sending them back.
 */
#include "game/PlayerActionReturnInfirmary.h"

#include "game/GameController.h"
#include "game/GameStats.h"
#include "game/ShipDie.h"

PlayerActionReturnInfirmary::PlayerActionReturnInfirmary(GameController& gameController,
                                                         ShipDie& dieUsed,
                                                         std::vector<ShipDie*> dieReturned)
    : IPlayerAction(gameController, dieUsed), _dieReturned(std::move(dieReturned)) {
    // Counts the member, as the moved-from parameter is empty by now.
    gameController.GetGameStats().RoundDiceReturned += static_cast<int32_t>(_dieReturned.size());
}

void PlayerActionReturnInfirmary::UndoImpl() {
    // SetState(Infirmary) plays the sound and clears the face, as the undo asks.
    for (ShipDie* die : _dieReturned) die->SetState(ShipDie::State::Infirmary);
    _gameController->GetGameStats().RoundDiceReturned -= static_cast<int32_t>(_dieReturned.size());
}
