#include "threats/internal/EnemyCommsOfflineData.h"

EnemyCommsOfflineData::EnemyCommsOfflineData() : EnemyData("tid.enemy.commsoffline", {}) {
    _awayMission.AddRequirements({{ShipDie::Face::Engineering, 1}});
}

std::string EnemyCommsOfflineData::GetEffectPermanent() const {
    return Translate("tid.enemy_effect.comsoffline");
}
EnemyData::ThreatType EnemyCommsOfflineData::GetThreatType() const {
    return ThreatType::Internal;
}
void EnemyCommsOfflineData::ActivateImpl(GameController&) {}

bool EnemyCommsOfflineData::BlocksAssignmentOfFace(ShipDie::Face face) const {
    return face == ShipDie::Face::Commander;
}
