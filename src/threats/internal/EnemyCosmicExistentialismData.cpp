/*
 * Works through a standing block instead of activations, so its die-face list is empty and
 * activating it does nothing.
 */
#include "threats/internal/EnemyCosmicExistentialismData.h"

EnemyCosmicExistentialismData::EnemyCosmicExistentialismData()
    : EnemyData("tid.enemy.cosmicexistentialism", {}) {
    _awayMission.AddRequirements({{CrewDieFace::Science, 1}});
}

std::string EnemyCosmicExistentialismData::GetEffectPermanent() const {
    return Translate("tid.enemy_effect.cosmicexistentialism");
}
EnemyData::ThreatType EnemyCosmicExistentialismData::GetThreatType() const {
    return ThreatType::Internal;
}
void EnemyCosmicExistentialismData::ActivateImpl(GameController&) {}

// This is also the face the mission needs, so the caller must exempt that mission or it could not
// be completed.
bool EnemyCosmicExistentialismData::BlocksAssignmentOfFace(CrewDieFace face) const {
    return face == CrewDieFace::Science;
}
