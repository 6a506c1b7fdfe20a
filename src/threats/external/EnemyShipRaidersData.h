/*
 * Declares a ship with fixed starting hit points and damage whose faces vary per instance.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "threats/external/EnemyShipData.h"

// Raiders: 2 hit points, 2 damage that ignores the shields.
class EnemyShipRaidersData : public EnemyShipData {
public:
    static constexpr int32_t kHealth = 2;
    // A starting value: activation uses the `damage` field, which a restored record overwrites.
    static constexpr int32_t kDamage = 2;
    EnemyShipRaidersData();
    explicit EnemyShipRaidersData(std::vector<int32_t> activationFaces);

protected:
    std::string GetEffectPerTurn() const override;
    void ActivateImpl(GameController& gameController) override;
};
