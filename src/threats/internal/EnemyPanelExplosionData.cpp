#include "threats/internal/EnemyPanelExplosionData.h"

EnemyPanelExplosionData::EnemyPanelExplosionData() : EnemyData("tid.enemy.panelexplosion", {}) {
    _awayMission.AddRequirements({{ShipDie::Face::Medical, 1}});
}

std::string EnemyPanelExplosionData::GetEffectPermanent() const {
    return Translate("tid.enemy_effect.panelexplosion");
}
EnemyData::ThreatType EnemyPanelExplosionData::GetThreatType() const {
    return ThreatType::Internal;
}
void EnemyPanelExplosionData::ActivateImpl(GameController&) {}

bool EnemyPanelExplosionData::BlocksAssignmentOfFace(ShipDie::Face face) const {
    return face == ShipDie::Face::Engineering;
}
