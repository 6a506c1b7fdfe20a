/*
 * Ties the shields to the threat's stay: OnAppear takes them offline and OnDestroyed brings them
 * back, while its own activations use up its hit points.
 */
#include "threats/external/EnemyShipNebulaData.h"

#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"

EnemyShipNebulaData::EnemyShipNebulaData()
    : EnemyShipData("tid.enemy.nebula", 3, 0, {1, 2, 3, 4, 5}) {}

std::string EnemyShipNebulaData::GetEffectPermanent() const {
    return Translate("tid.enemy_effect.nebula_permanent");
}

std::string EnemyShipNebulaData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.nebula_destroyed");
}

void EnemyShipNebulaData::ActivateImpl(GameController&) {
    // Damage calls Destroy at 0, so three activations end an undamaged nebula.
    Damage(1);
}

void EnemyShipNebulaData::OnAppear(GameController& gameController) {
    SetShieldsOnline(gameController, false);
}

void EnemyShipNebulaData::OnDestroyed(GameController& gameController) {
    SetShieldsOnline(gameController, true);
}

void EnemyShipNebulaData::SetShieldsOnline(GameController& gameController, bool online) {
    // Without a ship area or indicators nothing is switched.
    if (ShipArea* shipArea = gameController.shipArea()) {
        if (Indicators* indicators = shipArea->GetIndicators())
            indicators->SetShieldsOnline(online);
    }
}
