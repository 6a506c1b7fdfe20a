/*
 * A hazard without hit points that strikes once and destroys itself, and that can ask for its own
 * die face when the ship would outlast the strike.
 */
#include "threats/external/EnemyShipSolarWindsData.h"

#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"

EnemyShipSolarWindsData::EnemyShipSolarWindsData() : EnemyData("tid.enemy.solarwinds", {2}) {}

std::string EnemyShipSolarWindsData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.solarwinds");
}

EnemyData::ThreatType EnemyShipSolarWindsData::GetThreatType() const {
    return ThreatType::External;
}

void EnemyShipSolarWindsData::ActivateImpl(GameController& gameController) {
    gameController.DamagePlayer(_damage, false);
    Destroy(true);
}

bool EnemyShipSolarWindsData::ShouldForceOwnResultImpl(GameController& gameController) const {
    ShipArea* shipArea = gameController.shipArea();
    Indicators* indicators = shipArea ? shipArea->GetIndicators() : nullptr;
    if (!indicators) return false;
    // Strictly less: 5 hull and shields together would be used up, so nothing is forced; 6 leaves
    // 1.
    return _damage < indicators->HpHull() + indicators->HpShield();
}
