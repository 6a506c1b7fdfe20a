/*
 * Acts only as a standing block on one crew face, with no activating die faces and an empty
 * activation.
 */
#include "threats/internal/EnemyPanelExplosionData.h"

EnemyPanelExplosionData::EnemyPanelExplosionData() : EnemyData("tid.enemy.panelexplosion", {}) {
    _awayMission.AddRequirements({{CrewDieFace::Medical, 1}});
}

std::string EnemyPanelExplosionData::GetEffectPermanent() const {
    return Translate("tid.enemy_effect.panelexplosion");
}
EnemyData::ThreatType EnemyPanelExplosionData::GetThreatType() const {
    return ThreatType::Internal;
}
void EnemyPanelExplosionData::ActivateImpl(GameController&) {}

// The mission needs Medical, a face not blocked here, so this block never stands in its way.
bool EnemyPanelExplosionData::BlocksAssignmentOfFace(CrewDieFace face) const {
    return face == CrewDieFace::Engineering;
}
