/*
 * Sizes its hit by the current shields, so that the hull is reached however strong they are.
 */
#include "threats/external/EnemyShipBountyShipData.h"

#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"

EnemyShipBountyShipData::EnemyShipBountyShipData()
    : EnemyShipData("tid.enemy.bountyship", 4, 1, {1, 2}) {}

std::string EnemyShipBountyShipData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.bountyship") + TranslateDamage(damage);
}

void EnemyShipBountyShipData::ActivateImpl(GameController& gameController) {
    int32_t shields = 0;
    if (ShipArea* shipArea = gameController.shipArea()) {
        if (Indicators* indicators = shipArea->GetIndicators()) shields = indicators->HpShield();
    }
    // With 3 shields and 1 damage it deals 4. Without a ship area or indicators, shields count as
    // 0.
    gameController.DamagePlayer(shields + damage, false);
}
