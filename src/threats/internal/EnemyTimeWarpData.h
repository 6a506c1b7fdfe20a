#pragma once

#include <cstdint>
#include <string>

#include "threats/EnemyData.h"

// Time Warp: on a threat-die 2 every ship on the board recovers 1 hit point; two Science dice
// on its mission end it.
class EnemyTimeWarpData : public EnemyData {
public:
    static constexpr int32_t kRecovery = 1;
    EnemyTimeWarpData();

protected:
    std::string GetEffectPerTurn() const override;
    ThreatType GetThreatType() const override;
    void ActivateImpl(GameController& gameController) override;
};
