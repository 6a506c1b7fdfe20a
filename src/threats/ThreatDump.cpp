#include "threats/ThreatDump.h"

#include "game/ShipDie.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"
#include "threats/external/EnemyShipData.h"

nlohmann::json ThreatDump::Build(const ThreatArea& threatArea) {
    nlohmann::json out = nlohmann::json::object();
    out["deck"] = threatArea.DeckSize();
    out["totalEnemies"] = threatArea.TotalEnemies();
    out["suddenDeath"] = threatArea.SuddenDeath();
    out["round"] = threatArea.Round();
    out["boardSize"] = threatArea.BoardSize();
    nlohmann::json threats = nlohmann::json::array();
    for (const auto& enemy : threatArea.Enemies()) {
        nlohmann::json t;
        t["class"] = enemy->ClassName();
        t["name"] = enemy->GetName();
        const auto* ship = dynamic_cast<const EnemyShipData*>(enemy.get());
        t["health"] = ship ? nlohmann::json(ship->Health()) : nlohmann::json(nullptr);
        t["healthMax"] = ship ? nlohmann::json(ship->HealthMax()) : nlohmann::json(nullptr);
        t["damage"] = ship ? nlohmann::json(ship->DamagePerActivation()) : nlohmann::json(nullptr);
        t["faces"] = enemy->ActivationFaces();
        t["stasis"] = enemy->IsInStasis();
        t["defeated"] = enemy->IsDefeated();
        nlohmann::json mission = nlohmann::json::array();
        for (const ShipDie* die : enemy->AwayMission().AssignedDice()) {
            mission.push_back(die->GetNode().Name());
        }
        t["mission"] = mission;
        threats.push_back(t);
    }
    out["threats"] = threats;
    out["enemyDie"] = threatArea.LastThreatDieResult();
    return out;
}

void ThreatDump::AddTo(Engine& engine, nlohmann::json& out) {
    Node* root = engine.Root();
    ThreatArea* threatArea = root ? root->GetBehaviourInChildren<ThreatArea>() : nullptr;
    if (!threatArea) return;
    out.update(Build(*threatArea));
}
