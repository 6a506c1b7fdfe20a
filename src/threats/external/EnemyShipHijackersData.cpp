/*
 * A ship that a fulfilled mission defeats whatever its hit points.
 */
#include "threats/external/EnemyShipHijackersData.h"

EnemyShipHijackersData::EnemyShipHijackersData()
    : EnemyShipData("tid.enemy.hijackers", 4, 2, {4, 5}) {
    _awayMission.AddRequirements({{CrewDieFace::Commander, 2}});
}
