#include "threats/internal/EnemyDontPanicData.h"

EnemyDontPanicData::EnemyDontPanicData() : EnemyData("tid.enemy.dontpanic", {}) {}

std::string EnemyDontPanicData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.nothinghappens");
}
EnemyData::ThreatType EnemyDontPanicData::GetThreatType() const {
    return ThreatType::Internal;
}
void EnemyDontPanicData::ActivateImpl(GameController&) {}

Routine EnemyDontPanicData::JustAppearedImpl(GameController&) {
    // Saved while it was still on the board: the event is over, and it leaves at once without
    // acting again (nor counting, like every self-removal).
    if (IsRestoredOnBoard()) {
        Destroy(false);
        co_return;
    }
    co_await WaitSeconds{kStayDuration};
    Destroy(false);
}
