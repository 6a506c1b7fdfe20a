#pragma once

#include <cstdint>
#include <string>

#include "threats/external/EnemyShipData.h"

// Bounty ship: its hit empties the shields and still takes 1 off the hull.
class EnemyShipBountyShipData : public EnemyShipData {
public:
    EnemyShipBountyShipData();

protected:
    std::string GetEffectPerTurn() const override;
    void ActivateImpl(GameController& gameController) override;
};
