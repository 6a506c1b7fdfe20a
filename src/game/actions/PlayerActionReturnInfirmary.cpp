/*
 * Counts the returned dice for the round when the action is built; undo sends those same dice back
 * and lowers the count by their number.
 */
#include "game/actions/PlayerActionReturnInfirmary.h"

#include "game/GameController.h"
#include "game/ShipDie.h"
#include "persistence/AchievementManager.h"
#include "persistence/GameStats.h"
#include "platform/Engine.h"
#include "services/Services.h"

PlayerActionReturnInfirmary::PlayerActionReturnInfirmary(GameController& gameController,
                                                         ShipDie& dieUsed,
                                                         std::vector<ShipDie*> dieReturned)
    : IPlayerAction(gameController, dieUsed), _dieReturned(std::move(dieReturned)) {
    // The size comes from the member because the parameter has already been moved from. An empty
    // list adds 0, but the achievement check still runs.
    GameStats& stats = gameController.GetGameStats();
    stats.RoundDiceReturned += static_cast<int32_t>(_dieReturned.size());
    Services::Of(gameController.GetEngine()).Achievements().OnInfirmaryDiceReturned(stats);
}

void PlayerActionReturnInfirmary::UndoImpl() {
    // SetState(Infirmary) plays the sound and clears the face, as the undo asks.
    for (ShipDie* die : _dieReturned) die->SetState(ShipDie::State::Infirmary);
    // The list is unchanged since construction, so this subtracts exactly what was added.
    _gameController->GetGameStats().RoundDiceReturned -= static_cast<int32_t>(_dieReturned.size());
}
