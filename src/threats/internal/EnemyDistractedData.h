#pragma once

#include <cstdint>
#include <string>

#include "threats/EnemyData.h"

// Distracted: one crew die is distracted from its arrival until it leaves; it leaves on a
// threat-die 3 or 4, or with two Medical dice on its mission.
class EnemyDistractedData : public EnemyData {
public:
    EnemyDistractedData();

protected:
    std::string GetEffectPerTurn() const override;
    ThreatType GetThreatType() const override;
    void ActivateImpl(GameController& gameController) override;
    void OnAppear(GameController& gameController) override;
    void OnDestroyed(GameController& gameController) override;
};
