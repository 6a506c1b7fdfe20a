/*
 * Punishes an enemy phase in which nothing activated: its own activation is empty, and the damage
 * waits for the step after the activations.
 */
#include "threats/external/EnemyMercenaryData.h"

#include "game/GameController.h"

EnemyMercenaryData::EnemyMercenaryData() : EnemyShipData("tid.enemy.mercenary", 3, 0, {}) {}

std::string EnemyMercenaryData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.mercenary");
}

void EnemyMercenaryData::ActivateImpl(GameController&) {}

bool EnemyMercenaryData::PostActivateImpl(GameController& gameController, int32_t activations) {
    // One activation is enough to keep it idle.
    if (activations > 0) return false;
    gameController.DamagePlayer(kIdleDamage, false);
    return true;
}

bool EnemyMercenaryData::HasPostActivationEffects() const {
    return true;
}
