/*
 * Compares a dump of what the scene displays with values worked out afresh from the game objects,
 * and reports each difference as a line of text. Mismatches finds the controller under the
 * engine's root, takes one dump, then walks the ship's bars, its sections, the dice and the
 * threats, passing each pair of values to one comparing lambda. IsSettled is a separate question
 * that a caller asks first, since Mismatches does not check it. Neither keeps any state between
 * calls.
 */
#include "scenes/ViewTruth.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "game/DiceArea.h"
#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"
#include "game/ShipDie.h"
#include "game/ShipSection.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "scenes/ShownDump.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"
#include "ui/AnimationTarget.h"

namespace {

// Null without a root or without a controller below it. Mismatches then returns an empty list, so
// an empty result can also mean there was nothing to compare.
GameController* ControllerOf(Engine& engine) {
    Node* root = engine.Root();
    return root ? root->GetBehaviourInChildren<GameController>() : nullptr;
}

// The pips a bar shows for `value` points out of `count`.
std::string ExpectedPips(int32_t value, size_t count) {
    std::string out;
    // The index is cast to signed so that a negative value lights nothing; compared as unsigned,
    // -1 would light the whole bar. A value of 3 out of 5 gives "11100", and 7 out of 5 gives
    // "11111".
    for (size_t i = 0; i < count; ++i) out += static_cast<int32_t>(i) < value ? '1' : '0';
    return out;
}

// A null node counts as still, so an area absent from the scene does not keep IsSettled false.
// Runners on inactive nodes are passed over even if they hold animations.
bool Animating(const Node* node) {
    if (!node) return false;
    std::vector<AnimationTarget*> runners;
    node->GetBehavioursInChildren(runners);
    for (const AnimationTarget* runner : runners) {
        if (runner->HasAnimations() && runner->GetNode().ActiveInHierarchy()) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> ViewTruth::Mismatches(Engine& engine) {
    std::vector<std::string> out;
    GameController* controller = ControllerOf(engine);
    if (!controller) return out;
    // Since the dump is const, operator[] cannot add a missing key and reading one is undefined,
    // so the object keys used below must exist in what ShownDump builds.
    const nlohmann::json shown = ShownDump::Build(engine);
    LocalizationManager& localization = Services::Of(engine).Localization();
    auto translate = [&localization](const std::string& tid) {
        return localization.Translate(tid);
    };
    // Both sides are JSON, so one comparison serves strings, flags, arrays and null, and null
    // differs from an empty string. A line reads like: the hull bar shows "11000" but is "11100".
    auto differ = [&out](const std::string& what, const nlohmann::json& seen,
                         const nlohmann::json& expected) {
        if (seen != expected) {
            out.push_back(fmt::format("{} shows {} but is {}", what, seen.dump(), expected.dump()));
        }
    };

    if (Indicators* bars =
            controller->shipArea() ? controller->shipArea()->GetIndicators() : nullptr) {
        differ("the hull bar", shown["hull"]["pips"],
               ExpectedPips(bars->HpHull(), bars->indicatorsHull.size()));
        const bool online = bars->GetShieldsOnline();
        // Offline, the pips are off screen and the row says so instead.
        differ("the shield bar", shown["shield"]["pips"],
               online ? ExpectedPips(bars->HpShield(), bars->indicatorsShield.size())
                      : std::string(bars->indicatorsShield.size(), '-'));
        differ("the shield row's offline label", !shown["shield"]["offlineLabel"].is_null(),
               !online);
        differ("the hull row's label", shown["hull"]["label"], translate("tid.ship.hull"));
        differ("the shield row's label", shown["shield"]["label"], translate("tid.ship.shields"));
    }
    if (ShipArea* ship = controller->shipArea()) {
        for (auto& [face, section] : ship->Sections()) {
            if (!section) continue;
            const char* name = ShipDie::FaceName(face);
            differ(fmt::format("the {} section", name), shown["sections"][name],
                   fmt::format("x{}", section->GetAmount()));
        }
    }
    if (DiceArea* area = controller->diceArea()) {
        // Stops at the shorter list, so a die without an entry in the dump goes unreported. Pairs
        // are matched by index, which needs both lists in the same order.
        for (size_t i = 0; i < area->dice.size() && i < shown["dice"].size(); ++i) {
            const ShipDie& die = *area->dice[i];
            const nlohmann::json& seen = shown["dice"][i];
            const std::string name = die.GetNode().Name();
            // Expecting an array of exactly one picture also catches a die that shows none or two.
            differ(name + "'s face", seen["faces"],
                   nlohmann::json::array({ShipDie::GetImageForFace(die.GetFace())}));
            const std::string marker = ShipDie::MarkerForState(die.GetState());
            differ(name + "'s state marker", seen["marker"],
                   marker.empty() ? nlohmann::json(nullptr) : nlohmann::json(marker));
        }
    }
    if (ThreatArea* threats = controller->threatArea()) {
        const auto& enemies = threats->Enemies();
        for (size_t i = 0; i < enemies.size() && i < shown["cards"].size(); ++i) {
            const EnemyData& enemy = *enemies[i];
            const nlohmann::json& seen = shown["cards"][i];
            if (seen.is_null()) continue;  // a threat without a card shows nothing
            const std::string what = fmt::format("card {} ({})", i, enemy.GetName());
            differ(what + "'s title", seen["title"], translate(enemy.GetName()));
            // Arrays compare element by element, so order counts: activation faces 2 and 5 expect
            // "Die6Faces/die2", then "Die6Faces/die5".
            nlohmann::json faces = nlohmann::json::array();
            for (int32_t face : enemy.ActivationFaces()) {
                faces.push_back(fmt::format("Die6Faces/die{}", face));
            }
            differ(what + "'s threat-die faces", seen["faces"], faces);
            const std::string health = enemy.HealthText();
            differ(what + "'s hit points", seen["health"],
                   health.empty() ? nlohmann::json::array() : nlohmann::json::array({health}));
            // A defeated threat's card is on its way out: its marker no longer matters.
            if (!enemy.IsDefeated())
                differ(what + "'s stasis marker", seen["stasis"], enemy.IsInStasis());
        }
    }
    return out;
}

bool ViewTruth::IsSettled(Engine& engine) {
    if (engine.Routines().RunningCount() > 0) return false;
    Node* root = engine.Root();
    // Without a root the scene is not settled, although Mismatches would report nothing for it.
    if (!root) return false;
    for (const char* area : {"ShipPanel", "ShipDiceRowTop", "EnemyScrollViewContent"}) {
        if (Animating(root->FindIncludingInactive(area))) return false;
    }
    return true;
}
