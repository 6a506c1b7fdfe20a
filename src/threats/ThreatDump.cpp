/*
 * Turns a threat area into JSON: the area's own numbers, one object per threat in board order,
 * then the text of the counters found in the scene. Build also works without an engine: the area's
 * values are still filled in, while the cards read as untappable and the counters as null. AddTo
 * finds the area in the running scene and merges the result into a larger dump.
 */
#include "threats/ThreatDump.h"

#include "game/ShipDie.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "threats/Enemy.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"
#include "threats/external/EnemyShipData.h"

namespace {
// What a finger on the card would meet: whether a tap at the centre of its button reaches the
// button, and where the button is on screen.
void AddCardView(Engine* engine, const EnemyData& enemy, nlohmann::json& t) {
    Enemy* card = enemy.GetView();
    Node* button = card ? card->GetViews().button : nullptr;
    // Without a card, a button or an engine only these two keys are written; `button` and `target`
    // are then absent, not null.
    if (!button || !engine) {
        t["tappable"] = false;
        t["rect"] = nullptr;
        return;
    }
    Rect rect = button->WorldRect();
    t["button"] = button->Name();
    // Compares node identity: a tap that lands on anything other than the button's own node, a
    // child of it included, counts as not tappable.
    t["tappable"] = button->ActiveInHierarchy() && engine->TapTarget(rect.Center()) == button;
    // Whether the card is marked as taking the aiming die, dimmed as refusing it, or neither.
    static constexpr const char* kTargetNames[] = {nullptr, "accepts", "refuses"};
    // The state's number is the index, so the table must keep the enum's order and have an entry
    // for each state.
    const char* target = kTargetNames[static_cast<int>(card->GetTargetState())];
    t["target"] = target ? nlohmann::json(target) : nlohmann::json(nullptr);
    t["rect"] = {{"x", rect.x}, {"y", rect.y}, {"w", rect.w}, {"h", rect.h}};
}

nlohmann::json CounterText(Node* counter) {
    // Null tells a missing counter from one whose text is empty.
    if (!counter || !counter->graphic) return nullptr;
    return counter->graphic->text;
}
}  // namespace

nlohmann::json ThreatDump::Build(const ThreatArea& threatArea, Engine* engine) {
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
        // Threats that are not ships, such as the solar winds, get null in these three fields
        // rather than a misleading 0.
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
        AddCardView(engine, *enemy, t);
        threats.push_back(t);
    }
    out["threats"] = threats;
    out["enemyDie"] = threatArea.LastThreatDieResult();
    // The counters as the player reads them.
    Node* root = engine ? engine->Root() : nullptr;
    Node* round = root ? root->FindIncludingInactive("RoundCounter") : nullptr;
    Node* total = root ? root->FindIncludingInactive("ThreatCounter") : nullptr;
    Node* difficulty =
        root ? root->FindIncludingInactive(ThreatArea::kDifficultyCounterName) : nullptr;
    out["counters"] = {{"round", CounterText(round)},
                       {"threats", CounterText(total)},
                       {"difficulty", CounterText(difficulty)}};
    return out;
}

void ThreatDump::AddTo(Engine& engine, nlohmann::json& out) {
    Node* root = engine.Root();
    ThreatArea* threatArea = root ? root->GetBehaviourInChildren<ThreatArea>() : nullptr;
    if (!threatArea) return;
    // Keys already in `out` with the same name, such as `round`, are overwritten.
    out.update(Build(*threatArea, &engine));
}
