#pragma once

#include <cstdint>
#include <string>

#include "threats/EnemyData.h"

// Pandemic: on a threat-die 1 a crew die goes to the infirmary; one Science or one Medical
// die on its mission ends it.
class EnemyPandemicData : public EnemyData {
public:
    EnemyPandemicData();

protected:
    std::string GetEffectPerTurn() const override;
    ThreatType GetThreatType() const override;
    void ActivateImpl(GameController& gameController) override;
};
