/*
 * Keeps the hit points that the ship threats share and gives them a default activation, a plain
 * hit of `damage`. Damage, UndoDamage and Heal change `health` first and then update the card;
 * when Damage brings it to 0, the threat is destroyed as well.
 */
#include "threats/external/EnemyShipData.h"

#include <algorithm>

#include "game/GameController.h"
#include "threats/Enemy.h"

EnemyShipData::EnemyShipData() = default;

EnemyShipData::EnemyShipData(std::string aName, int32_t aHealth, int32_t aDamage,
                             std::vector<int32_t> aActivationFaces)
    : EnemyData(std::move(aName), std::move(aActivationFaces)),
      health(aHealth),
      healthMax(aHealth),
      damage(aDamage) {}

bool EnemyShipData::IsDefeated() const {
    // Either is enough: no hit points left, or a fulfilled mission with hit points remaining.
    if (health == 0) return true;
    return _awayMission.IsFulfilled();
}

std::string EnemyShipData::GetEffectPerTurn() const {
    return TranslateDamage(damage);
}

EnemyData::ThreatType EnemyShipData::GetThreatType() const {
    return ThreatType::External;
}

void EnemyShipData::ActivateImpl(GameController& gameController) {
    gameController.DamagePlayer(damage, false);
}

void EnemyShipData::FillSerializedInfo(SerializedEnemy& serializedEnemy) const {
    serializedEnemy.HealthCurrent = health;
    serializedEnemy.HealthMax = healthMax;
    serializedEnemy.Damage = damage;
}

void EnemyShipData::FillDeserializedInfo(const SerializedEnemy& serializedEnemy) {
    health = serializedEnemy.HealthCurrent;
    healthMax = serializedEnemy.HealthMax;
    damage = serializedEnemy.Damage;
}

std::string EnemyShipData::GetHealth() const {
    return std::to_string(health);
}

bool EnemyShipData::CanBeDamaged() const {
    return health > 0;
}

int32_t EnemyShipData::Damage(int32_t amount) {
    // Clamped to what is left: 5 against 3 hit points deals and returns 3, and a negative amount
    // deals 0.
    int32_t dealt = std::clamp(amount, 0, std::max(health, 0));
    health -= dealt;
    if (_enemy) _enemy->Damage(health);
    if (health <= 0) Destroy(true);
    return dealt;
}

void EnemyShipData::UndoDamage(int32_t amount) {
    // Expects the amount that Damage returned, as there is no cap at healthMax here.
    health += amount;
    if (_enemy) _enemy->Damage(health);
}

void EnemyShipData::Heal(int32_t amount) {
    health = std::min(health + amount, healthMax);
    UpdateView();
}
