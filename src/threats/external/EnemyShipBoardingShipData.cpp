/*
 * Sets up a ship with a second way out, since IsDefeated also accepts a fulfilled mission.
 */
#include "threats/external/EnemyShipBoardingShipData.h"

EnemyShipBoardingShipData::EnemyShipBoardingShipData()
    : EnemyShipData("tid.enemy.boardingship", 4, 2, {3, 4}) {
    _awayMission.AddRequirements({{CrewDieFace::Tactical, 1}});
    _awayMission.SetSendsRequirementsToInfirmary(true);
}
