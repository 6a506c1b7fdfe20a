#pragma once

#include <cstdint>
#include <string>

#include "threats/external/EnemyShipData.h"

// Boarding ship: a ship of 4 hit points and 2 damage that one Tactical die on its mission
// also defeats; that die then goes to the infirmary when the ship leaves.
class EnemyShipBoardingShipData : public EnemyShipData {
public:
    EnemyShipBoardingShipData();
};
