#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "threats/external/EnemyShipData.h"

// Bomber: deals its damage and sends a crew die to the infirmary.
class EnemyShipBomberData : public EnemyShipData {
public:
    EnemyShipBomberData();
    EnemyShipBomberData(int32_t health, int32_t damage, std::vector<int32_t> activationFaces);

protected:
    std::string GetEffectPerTurn() const override;
    void ActivateImpl(GameController& gameController) override;
};
