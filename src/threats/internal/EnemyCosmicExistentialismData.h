#pragma once

#include <cstdint>
#include <string>

#include "threats/EnemyData.h"

// Cosmic Existentialism: Science dice can go only on its own mission, which needs one.
class EnemyCosmicExistentialismData : public EnemyData {
public:
    EnemyCosmicExistentialismData();

protected:
    std::string GetEffectPermanent() const override;
    ThreatType GetThreatType() const override;
    void ActivateImpl(GameController& gameController) override;

public:
    bool BlocksAssignmentOfFace(CrewDieFace face) const override;
};
