#pragma once

#include <cstdint>
#include <string>

#include "threats/EnemyData.h"

// Boost Morale: on a threat-die 6 it frees the first locked scanner and leaves.
class EnemyBoostMoraleData : public EnemyData {
public:
    EnemyBoostMoraleData();

protected:
    std::string GetEffectPerTurn() const override;
    ThreatType GetThreatType() const override;
    void ActivateImpl(GameController& gameController) override;
};
