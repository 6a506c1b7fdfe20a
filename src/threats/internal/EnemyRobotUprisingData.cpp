/*
 * Puts ready crew in the infirmary through the game controller each time it activates.
 */
#include "threats/internal/EnemyRobotUprisingData.h"

#include "game/GameController.h"

// Any one listed face is enough: a 2 activates it, while a 4 leaves the crew alone.
EnemyRobotUprisingData::EnemyRobotUprisingData() : EnemyData("tid.enemy.robotuprising", {1, 2, 3}) {
    _awayMission.AddRequirements({{ShipDie::Face::Engineering, 1}});
}

std::string EnemyRobotUprisingData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.infirmary");
}
EnemyData::ThreatType EnemyRobotUprisingData::GetThreatType() const {
    return ThreatType::Internal;
}
void EnemyRobotUprisingData::ActivateImpl(GameController& gameController) {
    gameController.SetReadyUnitTo(ShipDie::State::Infirmary);
}
