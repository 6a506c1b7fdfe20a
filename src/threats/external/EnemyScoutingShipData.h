#pragma once

#include <cstdint>
#include <string>

#include "threats/external/EnemyShipData.h"

// Scouting ship: never activates on the threat die; after the activations, if the ship
// took damage this round, it deals 1 more.
class EnemyScoutingShipData : public EnemyShipData {
public:
    static constexpr int32_t kFollowUpDamage = 1;
    EnemyScoutingShipData();

protected:
    std::string GetEffectPerTurn() const override;
    void ActivateImpl(GameController& gameController) override;
    bool PostActivateImpl(GameController& gameController, int32_t activations) override;
    bool HasPostActivationEffects() const override;
};
