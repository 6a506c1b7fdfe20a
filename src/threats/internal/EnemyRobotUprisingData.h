#pragma once

#include <cstdint>
#include <string>

#include "threats/EnemyData.h"

// Robot Uprising: on a threat-die 1, 2 or 3 a crew die goes to the infirmary; one
// Engineering die on its mission ends it.
class EnemyRobotUprisingData : public EnemyData {
public:
    EnemyRobotUprisingData();

protected:
    std::string GetEffectPerTurn() const override;
    ThreatType GetThreatType() const override;
    void ActivateImpl(GameController& gameController) override;
};
