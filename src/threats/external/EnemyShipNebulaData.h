#pragma once

#include <cstdint>
#include <string>

#include "threats/external/EnemyShipData.h"

// Nebula: the shields are offline while it is here; each activation wears 1 of its hit
// points away, and when it leaves the shields come back online, empty.
class EnemyShipNebulaData : public EnemyShipData {
public:
    EnemyShipNebulaData();

protected:
    std::string GetEffectPermanent() const override;
    std::string GetEffectPerTurn() const override;
    void ActivateImpl(GameController& gameController) override;
    void OnAppear(GameController& gameController) override;
    void OnDestroyed(GameController& gameController) override;

private:
    static void SetShieldsOnline(GameController& gameController, bool online);
};
