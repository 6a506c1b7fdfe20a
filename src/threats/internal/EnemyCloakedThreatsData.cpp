/*
 * Acts on the threat die instead of activating: it answers a roll of kRerollFace by demanding
 * another roll, and its activation is empty.
 */
#include "threats/internal/EnemyCloakedThreatsData.h"

EnemyCloakedThreatsData::EnemyCloakedThreatsData()
    : EnemyData("tid.enemy.cloakedthreats", {kRerollFace}) {
    _awayMission.AddRequirements({{CrewDieFace::Commander, 1}, {CrewDieFace::Science, 1}});
}

bool EnemyCloakedThreatsData::CanIgnoreThreatDie() const {
    return true;
}
std::string EnemyCloakedThreatsData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.cloakedthreats");
}
EnemyData::ThreatType EnemyCloakedThreatsData::GetThreatType() const {
    return ThreatType::Internal;
}
void EnemyCloakedThreatsData::ActivateImpl(GameController&) {}

bool EnemyCloakedThreatsData::ForcesThreatDieRerollImpl(int32_t dieResult) {
    // In stasis it lets the face stand.
    if (dieResult != kRerollFace || _stasis) return false;
    HighlightActivation();
    return true;
}

// False even for kRerollFace, although that is in its face list.
bool EnemyCloakedThreatsData::WillActivateImpl(int32_t) const {
    return false;
}
