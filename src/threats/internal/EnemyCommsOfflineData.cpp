/*
 * Blocks one crew face simply by being in play: its list of activating die faces is empty and its
 * activation does nothing.
 */
#include "threats/internal/EnemyCommsOfflineData.h"

EnemyCommsOfflineData::EnemyCommsOfflineData() : EnemyData("tid.enemy.commsoffline", {}) {
    _awayMission.AddRequirements({{CrewDieFace::Engineering, 1}});
}

std::string EnemyCommsOfflineData::GetEffectPermanent() const {
    return Translate("tid.enemy_effect.comsoffline");
}
EnemyData::ThreatType EnemyCommsOfflineData::GetThreatType() const {
    return ThreatType::Internal;
}
void EnemyCommsOfflineData::ActivateImpl(GameController&) {}

// Commander differs from the Engineering face the mission needs.
bool EnemyCommsOfflineData::BlocksAssignmentOfFace(CrewDieFace face) const {
    return face == CrewDieFace::Commander;
}
