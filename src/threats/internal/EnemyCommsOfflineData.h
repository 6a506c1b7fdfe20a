#pragma once

#include <cstdint>
#include <string>

#include "threats/EnemyData.h"

// Comms Offline: while it is here Commander dice can be given no action; one Engineering
// die on its mission ends it.
class EnemyCommsOfflineData : public EnemyData {
public:
    EnemyCommsOfflineData();

protected:
    std::string GetEffectPermanent() const override;
    ThreatType GetThreatType() const override;
    void ActivateImpl(GameController& gameController) override;

public:
    bool BlocksAssignmentOfFace(CrewDieFace face) const override;
};
