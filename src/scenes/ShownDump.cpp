/*
 * Reads what the game scene's nodes display and turns it into JSON. Build finds the GameController
 * from the root and goes from it to the ship, dice and threat areas; the helpers turn the bars,
 * each die and each card into JSON values. Visible decides for them whether a node counts as
 * shown, and it accepts null, so a lookup that may fail can go straight into it.
 */
#include "scenes/ShownDump.h"

#include <algorithm>
#include <string>

#include "game/DiceArea.h"
#include "game/GameController.h"
#include "game/Indicator.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"
#include "game/ShipDie.h"
#include "game/ShipSection.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "threats/Enemy.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"

namespace {

// Shown on screen: active with its parents, not on its way out, and not faded away.
bool Visible(const Node* node) {
    if (!node || node->IsDestroyed() || !node->ActiveInHierarchy()) return false;
    for (const Node* n = node; n; n = n->Parent()) {
        // Each opacity on the way to the root is tested alone, not multiplied: one ancestor at 0.4
        // hides the node, while 0.6 inside 0.6 still counts as shown.
        if (n->opacity < ShownDump::kVisibleAlpha) return false;
    }
    return true;
}

nlohmann::json TextOf(const Node* node) {
    if (!Visible(node) || !node->graphic) return nullptr;
    return node->graphic->text;
}

// "1" for a lit pip, "0" for a dark one, first pip first; "-" for a pip not on screen.
std::string Pips(const std::vector<Indicator*>& pips) {
    std::string out;
    for (const Indicator* pip : pips) {
        // A pip without a mask is judged by its own graphic. Visibility is asked of the pip, not
        // the mask, since a faded mask is just what makes a pip lit.
        const Node* mask = pip->mask ? pip->mask : &pip->GetNode();
        if (!Visible(&pip->GetNode())) {
            out += '-';
        } else {
            // A mask without a graphic covers nothing and counts as clear. An alpha of 0.2 gives
            // '1'; exactly 0.5 gives '0'.
            const bool clear = !mask->graphic || mask->graphic->color.a < ShownDump::kVisibleAlpha;
            out += clear ? '1' : '0';
        }
    }
    return out;
}

// The row's own label: its first visible text that is not the offline label.
nlohmann::json RowLabel(const Node* anchor, const Node* offlineLabel) {
    // The label is looked for among the anchor's siblings, in the order of the row's children; a
    // missing anchor or parent gives null.
    const Node* row = anchor ? anchor->Parent() : nullptr;
    if (!row) return nullptr;
    for (const auto& child : row->Children()) {
        if (child.get() == offlineLabel || !child->graphic) continue;
        if (child->graphic->kind == Graphic::Kind::Text && Visible(child.get())) {
            return child->graphic->text;
        }
    }
    return nullptr;
}

nlohmann::json Bars(const Indicators& indicators) {
    const std::string hull = Pips(indicators.indicatorsHull);
    const std::string shield = Pips(indicators.indicatorsShield);
    // Only '1' is counted, so pips not on screen are not lit: "11-0" gives 2.
    auto lit = [](const std::string& pips) { return std::count(pips.begin(), pips.end(), '1'); };
    return {{"hull",
             {{"pips", hull},
              {"lit", lit(hull)},
              {"label", RowLabel(indicators.hull, indicators.OfflineLabel())}}},
            {"shield",
             {{"pips", shield},
              {"lit", lit(shield)},
              {"label", RowLabel(indicators.shield, indicators.OfflineLabel())},
              {"offlineLabel", TextOf(indicators.OfflineLabel())}}}};
}

nlohmann::json Die(ShipDie& die) {
    nlohmann::json faces = nlohmann::json::array();
    const Node* holder = die.GetNode().FindIncludingInactive("ImagePosition");
    if (holder) {
        // Every visible picture is listed, so two faces shown at once both appear; without a
        // holder the array stays empty.
        for (const auto& child : holder->Children()) {
            if (Visible(child.get()) && child->graphic) faces.push_back(child->graphic->image);
        }
    }
    const Node* marker = die.GetNode().FindIncludingInactive("StateMarker");
    return {{"name", die.GetNode().Name()},
            {"faces", faces},
            {"marker", Visible(marker) && marker->graphic ? nlohmann::json(marker->graphic->image)
                                                          : nlohmann::json(nullptr)}};
}

nlohmann::json Card(const EnemyData& enemy) {
    Enemy* card = enemy.GetView();
    // An enemy without a view becomes null rather than being dropped, so the cards keep the
    // positions of their enemies in the list.
    if (!card) return nullptr;
    const Enemy::Views& views = card->GetViews();
    // A hit shows the new number sliding in over the old one: every visible copy counts.
    nlohmann::json health = nlohmann::json::array();
    if (views.button) {
        for (const auto& child : views.button->Children()) {
            if (child->Name() == "Health" && Visible(child.get()) && child->graphic &&
                !child->graphic->text.empty()) {
                health.push_back(child->graphic->text);
            }
        }
    }
    // The threat-die faces it activates on, as their pictures.
    nlohmann::json faces = nlohmann::json::array();
    if (Visible(views.dieFaces)) {
        for (const auto& child : views.dieFaces->Children()) {
            if (Visible(child.get()) && child->graphic) faces.push_back(child->graphic->image);
        }
    }
    return {{"title", TextOf(views.title)},
            {"health", health},
            {"faces", faces},
            {"stasis", Visible(views.stasis)}};
}

}  // namespace

nlohmann::json ShownDump::Build(Engine& engine) {
    Node* root = engine.Root();
    GameController* controller = root ? root->GetBehaviourInChildren<GameController>() : nullptr;
    // Null, not an empty object, tells StateDump::Build to leave out "shown".
    if (!controller) return nullptr;
    nlohmann::json out = nlohmann::json::object();
    if (ShipArea* ship = controller->shipArea()) {
        // Merges the "hull" and "shield" keys into the top level; without indicators both are
        // absent.
        if (Indicators* indicators = ship->GetIndicators()) out.update(Bars(*indicators));
        nlohmann::json sections = nlohmann::json::object();
        for (auto& [face, section] : ship->Sections()) {
            sections[ShipDie::FaceName(face)] = section ? TextOf(section->text) : nullptr;
        }
        out["sections"] = sections;
    }
    // Dice and cards are written as empty arrays when their area is absent, unlike "sections",
    // which needs a ship area to appear at all.
    nlohmann::json dice = nlohmann::json::array();
    if (DiceArea* area = controller->diceArea()) {
        for (ShipDie* die : area->dice) dice.push_back(Die(*die));
    }
    out["dice"] = dice;
    nlohmann::json cards = nlohmann::json::array();
    if (ThreatArea* threats = controller->threatArea()) {
        for (const auto& enemy : threats->Enemies()) cards.push_back(Card(*enemy));
    }
    out["cards"] = cards;
    return out;
}
