/*
 * Adds a follow-up hit after the activations, decided by the round's damage statistics and not by
 * the number of activations.
 */
#include "threats/external/EnemyScoutingShipData.h"

#include "game/GameController.h"
#include "persistence/GameStats.h"

EnemyScoutingShipData::EnemyScoutingShipData()
    : EnemyShipData("tid.enemy.scoutingship", 3, 0, {}) {}

std::string EnemyScoutingShipData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.scouthingship");
}

void EnemyScoutingShipData::ActivateImpl(GameController&) {}

bool EnemyScoutingShipData::PostActivateImpl(GameController& gameController, int32_t) {
    // The amount does not matter: 1 or 5 damage taken both lead to the same single point.
    if (gameController.GetGameStats().RoundDamageTaken <= 0) return false;
    gameController.DamagePlayer(kFollowUpDamage, false);
    return true;
}

bool EnemyScoutingShipData::HasPostActivationEffects() const {
    return true;
}
