/*
 * Sends ready crew to the infirmary through the game controller when activated, and offers two
 * ways to end it.
 */
#include "threats/internal/EnemyPandemicData.h"

#include "game/GameController.h"

EnemyPandemicData::EnemyPandemicData() : EnemyData("tid.enemy.pandemic", {1}) {
    // Separate calls make these alternatives; putting both faces in one call would demand both
    // dice.
    _awayMission.AddRequirements({{ShipDie::Face::Science, 1}});
    _awayMission.AddRequirements({{ShipDie::Face::Medical, 1}});
}

std::string EnemyPandemicData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.infirmary");
}
EnemyData::ThreatType EnemyPandemicData::GetThreatType() const {
    return ThreatType::Internal;
}
void EnemyPandemicData::ActivateImpl(GameController& gameController) {
    gameController.SetReadyUnitTo(ShipDie::State::Infirmary);
}
