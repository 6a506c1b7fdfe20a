#pragma once

#include <cstdint>
#include <string>

#include "threats/EnemyData.h"

// Panel Explosion: Engineering dice can be given no action; one Medical die on its mission
// ends it.
class EnemyPanelExplosionData : public EnemyData {
public:
    EnemyPanelExplosionData();

protected:
    std::string GetEffectPermanent() const override;
    ThreatType GetThreatType() const override;
    void ActivateImpl(GameController& gameController) override;

public:
    bool BlocksAssignmentOfFace(CrewDieFace face) const override;
};
