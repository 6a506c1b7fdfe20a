/*
 * Counts the recharge when the action is built and takes it off on undo, handing the indicators
 * the stored shield value.
 */
#include "game/actions/PlayerActionRechargeShields.h"

#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"
#include "persistence/GameStats.h"

// The caller supplies the shield value from before the recharge; nothing here reads it from the
// indicators.
PlayerActionRechargeShields::PlayerActionRechargeShields(GameController& gameController,
                                                         ShipDie& dieUsed, int32_t previousShieldHP)
    : IPlayerAction(gameController, dieUsed), _previousShieldHP(previousShieldHP) {
    gameController.GetGameStats().ShieldRecharges += 1;
}

void PlayerActionRechargeShields::UndoImpl() {
    // Without a ship area or indicators only the count is undone.
    if (ShipArea* ship = _gameController->shipArea()) {
        if (Indicators* indicators = ship->GetIndicators()) {
            indicators->UndoShieldRecharge(_previousShieldHP);
        }
    }
    _gameController->GetGameStats().ShieldRecharges -= 1;
}
