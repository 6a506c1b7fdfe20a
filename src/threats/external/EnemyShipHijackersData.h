#pragma once

#include <cstdint>
#include <string>

#include "threats/external/EnemyShipData.h"

// Hijackers: a ship of 4 hit points and 2 damage that two Commander dice on its mission
// also defeat.
class EnemyShipHijackersData : public EnemyShipData {
public:
    EnemyShipHijackersData();
};
