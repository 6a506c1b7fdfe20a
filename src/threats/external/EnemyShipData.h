#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "threats/EnemyData.h"

// A ship with hit points that Tactical dice shoot down; the generic ships of the deck are
// plain instances with their own name, hit points, damage and faces, and the other ship
// threats derive from it.
class EnemyShipData : public EnemyData {
public:
    // Name, faces, hit points and damage come from a saved record.
    EnemyShipData();
    EnemyShipData(std::string aName, int32_t aHealth, int32_t aDamage,
                  std::vector<int32_t> aActivationFaces);

    bool IsDefeated() const override;

protected:
    std::string GetEffectPerTurn() const override;
    ThreatType GetThreatType() const override;
    void ActivateImpl(GameController& gameController) override;
    void FillSerializedInfo(SerializedEnemy& serializedEnemy) const override;
    void FillDeserializedInfo(const SerializedEnemy& serializedEnemy) override;
    std::string GetHealth() const override;

public:
    bool CanBeDamaged() const override;
    int32_t Damage(int32_t damage) override;
    void UndoDamage(int32_t damage) override;
    void Heal(int32_t amount) override;

    int32_t Health() const { return health; }
    int32_t HealthMax() const { return healthMax; }
    int32_t DamagePerActivation() const { return damage; }

protected:
    // Current hit points (0 to healthMax), maximum, and the damage of one activation.
    int32_t health = 0;
    int32_t healthMax = 0;
    int32_t damage = 0;
};
