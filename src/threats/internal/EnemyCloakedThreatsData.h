#pragma once

#include <cstdint>
#include <string>

#include "threats/EnemyData.h"

// Cloaked Threats: never activates, but a threat die showing 2 is rolled again after the
// threats have acted, unless it is in stasis.
class EnemyCloakedThreatsData : public EnemyData {
public:
    static constexpr int32_t kRerollFace = 2;
    EnemyCloakedThreatsData();
    bool CanIgnoreThreatDie() const override;

protected:
    std::string GetEffectPerTurn() const override;
    ThreatType GetThreatType() const override;
    void ActivateImpl(GameController& gameController) override;
    bool ForcesThreatDieRerollImpl(int32_t dieResult) override;
    bool WillActivateImpl(int32_t dieResult) const override;
};
