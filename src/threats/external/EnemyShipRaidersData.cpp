/*
 * A ship whose hit passes the shields; the caller chooses just its faces.
 */
#include "threats/external/EnemyShipRaidersData.h"

#include "game/GameController.h"

// Does not apply kHealth and kDamage: the numbers stay 0 until a record fills them.
EnemyShipRaidersData::EnemyShipRaidersData() = default;

EnemyShipRaidersData::EnemyShipRaidersData(std::vector<int32_t> activationFaces)
    : EnemyShipData("tid.enemy.raiders", kHealth, kDamage, std::move(activationFaces)) {}

std::string EnemyShipRaidersData::GetEffectPerTurn() const {
    return TranslateDamage(damage) + Translate("tid.enemy_effect.ignoresshields");
}

void EnemyShipRaidersData::ActivateImpl(GameController& gameController) {
    gameController.DamagePlayer(damage, true);
}
