#pragma once

#include <cstdint>
#include <string>

#include "threats/EnemyData.h"

// Solar winds: a one-shot hazard that cannot be damaged; on a threat-die 2 it deals 5 damage
// and leaves. As the last threat, the threat die is made to show its 2 when the ship would
// survive it.
class EnemyShipSolarWindsData : public EnemyData {
public:
    static constexpr int32_t kDamage = 5;
    EnemyShipSolarWindsData();

protected:
    std::string GetEffectPerTurn() const override;
    ThreatType GetThreatType() const override;
    void ActivateImpl(GameController& gameController) override;
    bool ShouldForceOwnResultImpl(GameController& gameController) const override;

private:
    int32_t _damage = kDamage;
};
