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
    co_await WaitSeconds{kStayDuration};
    Destroy(false);
}
