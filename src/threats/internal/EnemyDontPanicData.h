#pragma once

#include <cstdint>
#include <string>

#include "threats/EnemyData.h"

// Don't Panic: a card without effect that leaves by itself 2 s after it arrives (not counted
// as a defeated threat); one restored from a saved game leaves at once.
class EnemyDontPanicData : public EnemyData {
public:
    static constexpr float kStayDuration = 2.0f;
    EnemyDontPanicData();

protected:
    std::string GetEffectPerTurn() const override;
    ThreatType GetThreatType() const override;
    void ActivateImpl(GameController& gameController) override;
    Routine JustAppearedImpl(GameController& gameController) override;
};
