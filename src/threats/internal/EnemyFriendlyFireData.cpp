#include "threats/internal/EnemyFriendlyFireData.h"

#include "game/DiceArea.h"
#include "game/EnemyTurnLog.h"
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
    // Saved while it was still on the board: the event is over, and it leaves at once without
    // acting again (nor counting, like every self-removal).
    if (IsRestoredOnBoard()) {
        Destroy(false);
        co_return;
    }
    co_await WaitSeconds{kWaitBefore};
    HighlightActivation();
    // Not through SetReadyUnitTo: no blocked-crew check is made here.
    if (DiceArea* diceArea = gameController.diceArea()) {
        EnemyTurnLog::Scope told(gameController.TurnLog(), GetName());
        diceArea->SetDiceWithFaceTo(ShipDie::Face::Tactical, ShipDie::State::Infirmary);
    }
    gameController.OnThreatEffect();
    co_await WaitSeconds{kWaitAfter};
    Destroy(false);
}
