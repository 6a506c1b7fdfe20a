/*
 * Wears itself down by its own activations and holds its hit back until it is destroyed.
 */
#include "threats/external/EnemyShipMeteoroidData.h"

#include "game/GameController.h"

EnemyShipMeteoroidData::EnemyShipMeteoroidData()
    : EnemyShipData("tid.enemy.meteoroid", 4, 5, {1}) {}

std::string EnemyShipMeteoroidData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.meteoroid") + TranslateDamage(damage);
}

void EnemyShipMeteoroidData::ActivateImpl(GameController&) {
    // From 4 hit points, the fourth activation reaches 0 and Damage calls Destroy.
    Damage(1);
}

void EnemyShipMeteoroidData::OnDestroyed(GameController& gameController) {
    gameController.DamagePlayer(damage, false);
}
