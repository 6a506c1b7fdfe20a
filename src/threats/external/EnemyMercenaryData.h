#pragma once

#include <cstdint>
#include <string>

#include "threats/external/EnemyShipData.h"

// Mercenary: never activates on the threat die; after the activations, if no threat
// activated in this enemy phase, it deals 2 damage.
class EnemyMercenaryData : public EnemyShipData {
public:
    static constexpr int32_t kIdleDamage = 2;
    EnemyMercenaryData();

protected:
    std::string GetEffectPerTurn() const override;
    void ActivateImpl(GameController& gameController) override;
    bool PostActivateImpl(GameController& gameController, int32_t activations) override;
    bool HasPostActivationEffects() const override;
};
