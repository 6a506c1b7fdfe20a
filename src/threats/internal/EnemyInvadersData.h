#pragma once

#include <cstdint>
#include <string>

#include "threats/EnemyData.h"

// Invaders: on a threat-die 2 or 4 a crew die goes to the infirmary; two Tactical dice on
// its mission end it.
class EnemyInvadersData : public EnemyData {
public:
    EnemyInvadersData();

protected:
    std::string GetEffectPerTurn() const override;
    ThreatType GetThreatType() const override;
    void ActivateImpl(GameController& gameController) override;
};
