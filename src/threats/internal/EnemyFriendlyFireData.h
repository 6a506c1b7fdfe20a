#pragma once

#include <cstdint>
#include <string>

#include "threats/EnemyData.h"

// Friendly Fire: 2 s after it arrives every Tactical die not on a mission goes to the
// infirmary; 2 s later the card leaves (not counted as a defeated threat). One restored from a
// saved game leaves at once, without sending anyone to the infirmary again.
class EnemyFriendlyFireData : public EnemyData {
public:
    static constexpr float kWaitBefore = 2.0f;
    static constexpr float kWaitAfter = 2.0f;
    EnemyFriendlyFireData();

protected:
    std::string GetEffectPerTurn() const override;
    ThreatType GetThreatType() const override;
    void ActivateImpl(GameController& gameController) override;
    Routine JustAppearedImpl(GameController& gameController) override;
};
