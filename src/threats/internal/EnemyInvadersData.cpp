/*
 * Each activation asks the game controller to move a ready crew die to the infirmary; the card
 * keeps no state between activations.
 */
#include "threats/internal/EnemyInvadersData.h"

#include "game/GameController.h"

EnemyInvadersData::EnemyInvadersData() : EnemyData("tid.enemy.invaders", {2, 4}) {
    // Both dice form one requirement, so one Tactical die is not enough.
    _awayMission.AddRequirements({{ShipDie::Face::Tactical, 2}});
}

std::string EnemyInvadersData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.infirmary");
}
EnemyData::ThreatType EnemyInvadersData::GetThreatType() const {
    return ThreatType::Internal;
}
void EnemyInvadersData::ActivateImpl(GameController& gameController) {
    gameController.SetReadyUnitTo(ShipDie::State::Infirmary);
}
