#pragma once

#include <cstdint>
#include <string>

#include "threats/external/EnemyShipData.h"

// Meteoroid: each activation wears 1 of its own hit points away; whenever it leaves the
// board, however it leaves, the ship takes its 5 damage.
class EnemyShipMeteoroidData : public EnemyShipData {
public:
    EnemyShipMeteoroidData();

protected:
    std::string GetEffectPerTurn() const override;
    void ActivateImpl(GameController& gameController) override;
    void OnDestroyed(GameController& gameController) override;
};
