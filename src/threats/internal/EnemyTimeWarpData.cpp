/*
 * Heals the other side instead of harming the crew: activation goes to the threat area, not the
 * game controller.
 */
#include "threats/internal/EnemyTimeWarpData.h"

#include "threats/ThreatArea.h"

EnemyTimeWarpData::EnemyTimeWarpData() : EnemyData("tid.enemy.timewarp", {2}) {
    _awayMission.AddRequirements({{CrewDieFace::Science, 2}});
}

std::string EnemyTimeWarpData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.timewarp");
}
EnemyData::ThreatType EnemyTimeWarpData::GetThreatType() const {
    return ThreatType::Internal;
}
void EnemyTimeWarpData::ActivateImpl(GameController&) {
    // With no threat area there is nothing to heal, so the activation passes without effect.
    if (ThreatArea* threatArea = GetThreatArea()) threatArea->AllThreatsRecoverDamage(kRecovery);
}
