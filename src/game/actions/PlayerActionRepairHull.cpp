/*
 * Adds the repaired points to the overall and the round's hull counts on construction, and
 * subtracts the same stored amount on undo.
 */
#include "game/actions/PlayerActionRepairHull.h"

#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"
#include "persistence/AchievementManager.h"
#include "persistence/GameStats.h"
#include "platform/Engine.h"
#include "services/Services.h"

// Pass the points really gained: with 2, both counts rise by 2 now and undo takes 2 off the hull
// and both counts.
PlayerActionRepairHull::PlayerActionRepairHull(GameController& gameController, ShipDie& dieUsed,
                                               int32_t amountRepaired)
    : IPlayerAction(gameController, dieUsed), _amountRepaired(amountRepaired) {
    GameStats& stats = gameController.GetGameStats();
    stats.HullRepaired += amountRepaired;
    stats.RoundHullRepaired += amountRepaired;
    // Comes after both additions, so the check gets stats that include this repair.
    Services::Of(gameController.GetEngine()).Achievements().OnHullRepaired(stats);
}

void PlayerActionRepairHull::UndoImpl() {
    if (ShipArea* ship = _gameController->shipArea()) {
        if (Indicators* indicators = ship->GetIndicators()) {
            indicators->UndoHullRepair(_amountRepaired);
        }
    }
    GameStats& stats = _gameController->GetGameStats();
    stats.HullRepaired -= _amountRepaired;
    stats.RoundHullRepaired -= _amountRepaired;
}
