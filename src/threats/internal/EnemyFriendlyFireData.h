#pragma once

#include <cstdint>
#include <string>

#include "threats/EnemyData.h"

// Friendly Fire: 2 s after it arrives every Tactical die not on a mission goes to the
// infirmary; 2 s later the card leaves (not counted as a defeated threat).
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
