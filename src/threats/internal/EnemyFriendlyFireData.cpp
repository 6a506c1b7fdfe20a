#include "threats/internal/EnemyFriendlyFireData.h"

#include "game/DiceArea.h"
#include "game/GameController.h"

EnemyFriendlyFireData::EnemyFriendlyFireData() : EnemyData("tid.enemy.friendlyfire", {}) {}

std::string EnemyFriendlyFireData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.friendlyfire");
}
EnemyData::ThreatType EnemyFriendlyFireData::GetThreatType() const {
    return ThreatType::Internal;
}
void EnemyFriendlyFireData::ActivateImpl(GameController&) {}

Routine EnemyFriendlyFireData::JustAppearedImpl(GameController& gameController) {
    co_await WaitSeconds{kWaitBefore};
    HighlightActivation();
    // Not through SetReadyUnitTo: no blocked-crew check is made here.
    if (DiceArea* diceArea = gameController.diceArea()) {
        diceArea->SetDiceWithFaceTo(ShipDie::Face::Tactical, ShipDie::State::Infirmary);
    }
    gameController.OnThreatEffect();
    co_await WaitSeconds{kWaitAfter};
    Destroy(false);
}
