/*
 * Ties a crew die's Distracted state to the card's own stay: arrival sets it, removal clears it,
 * and activation only removes the card.
 */
#include "threats/internal/EnemyDistractedData.h"

#include "game/DiceArea.h"
#include "game/GameController.h"

EnemyDistractedData::EnemyDistractedData() : EnemyData("tid.enemy.distracted", {4, 3}) {
    _awayMission.AddRequirements({{ShipDie::Face::Medical, 2}});
}

std::string EnemyDistractedData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.distracted");
}
EnemyData::ThreatType EnemyDistractedData::GetThreatType() const {
    return ThreatType::Internal;
}
void EnemyDistractedData::ActivateImpl(GameController&) {
    Destroy(true);
}

void EnemyDistractedData::OnAppear(GameController& gameController) {
    gameController.SetReadyUnitTo(ShipDie::State::Distracted);
}

// Returns every die in the Distracted state, as the card keeps no record of which one it took;
// without a dice area it does nothing.
void EnemyDistractedData::OnDestroyed(GameController& gameController) {
    if (DiceArea* diceArea = gameController.diceArea()) {
        diceArea->ReturnAllUnitsInState(ShipDie::State::Distracted);
    }
}
