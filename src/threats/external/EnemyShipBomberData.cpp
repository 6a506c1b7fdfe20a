/*
 * Adds the loss of a crew die to a ship's usual hit, with numbers and faces chosen by the caller.
 */
#include "threats/external/EnemyShipBomberData.h"

#include "game/GameController.h"

// Hit points and damage stay 0 until FillDeserializedInfo brings the saved ones.
EnemyShipBomberData::EnemyShipBomberData() = default;

EnemyShipBomberData::EnemyShipBomberData(int32_t health, int32_t damage,
                                         std::vector<int32_t> activationFaces)
    : EnemyShipData("tid.enemy.bomber", health, damage, std::move(activationFaces)) {}

std::string EnemyShipBomberData::GetEffectPerTurn() const {
    return TranslateDamage(damage) + Translate("tid.enemy_effect.bomber");
}

void EnemyShipBomberData::ActivateImpl(GameController& gameController) {
    gameController.DamagePlayer(damage, false);
    gameController.SetReadyUnitTo(ShipDie::State::Infirmary);
}
