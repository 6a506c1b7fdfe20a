/*
 * Keeps the ship's hull and shield points and makes two bars of pips follow them. A change alters
 * the value first; UpdateIndicators then compares it with the count the bar last showed and
 * animates just the pips in between. Kickstart has to come first, because it stores the
 * controller, builds the pips and wires the drop zones. A dropped die is checked again, marked
 * Used and passed to the controller, so the drop handlers change no points themselves.
 */
#include "game/Indicators.h"

#include <algorithm>

#include "game/GameController.h"
#include "game/Indicator.h"
#include "game/ShipDie.h"
#include "persistence/SerializedGame.h"
#include "platform/Node.h"
#include "services/AudioMaster.h"
#include "threats/ThreatArea.h"
#include "ui/AnimationDelay.h"
#include "ui/AnimationSequence.h"
#include "ui/AnimationTarget.h"
#include "ui/AnimationTintTo.h"
#include "ui/DropZone.h"

namespace {

// Decides between animating and setting a colour directly: a node outside an engine or hidden in
// the hierarchy gets its final colour at once.
bool Live(const Node& node) {
    return node.GetEngine() && node.ActiveInHierarchy();
}

// A pip without a separate mask is tinted on its own node.
void SetMaskColor(Indicator& pip, Color color) {
    Node& mask = pip.mask ? *pip.mask : pip.GetNode();
    if (!mask.graphic) mask.graphic.emplace();
    mask.graphic->color = color;
}

}  // namespace

Indicators::Indicators(Views views)
    : vertical(views.vertical),
      hull(views.hull),
      shield(views.shield),
      indicatorTemplate(std::move(views.indicatorTemplate)),
      _shieldView(views.shieldView),
      _offlineLabel(views.offlineLabel),
      _dropZoneHull(views.dropZoneHull),
      _dropZoneShields(views.dropZoneShields) {}

void Indicators::Kickstart(GameController* gameController, const SerializedGame* saveData) {
    _gameController = gameController;
    if (saveData) {
        // The maxima are not saved, so a stored value outside the range is pulled into it: 12 hull
        // points become 8.
        hpHull = std::clamp(saveData->ShipHpHull, 0, hpHullMax);
        hpShield = std::clamp(saveData->ShipHpShield, 0, hpShieldMax);
        _shieldsOnline = saveData->ShieldOnline;
        // Offline shields hold no points, the same rule SetShieldsOnline keeps.
        if (!_shieldsOnline) hpShield = 0;
    }
    ShowShieldsOnline();
    BuildPips(hull, hpHullMax, static_cast<int32_t>(Indicator::Type::Hull), indicatorsHull);
    BuildPips(shield, hpShieldMax, static_cast<int32_t>(Indicator::Type::Shield), indicatorsShield);
    for (Node* zone : {_dropZoneHull, _dropZoneShields}) {
        if (zone) zone->SetActive(false);
    }
    // The flag keeps a repeated Kickstart from registering the drop listeners a second time.
    if (!_dropZonesWired) {
        _dropZonesWired = true;
        if (_dropZoneHull) {
            DropZone::Of(*_dropZoneHull).AddDropListener([this](Node& dragged) {
                if (auto* die = dragged.GetBehaviour<ShipDie>()) OnDroppedOnHull(*die);
            });
        }
        if (_dropZoneShields) {
            DropZone::Of(*_dropZoneShields).AddDropListener([this](Node& dragged) {
                if (auto* die = dragged.GetBehaviour<ShipDie>()) OnDroppedOnShields(*die);
            });
        }
    }
    // The shown counts start at 0, so the bars fill from empty: with 8 hull points the last pip
    // waits 0.5 + 7 * 0.1 = 1.2 before it lights.
    UpdateIndicators(kKickstartDelay);
}

void Indicators::BuildPips(Node* anchor, int32_t count, int32_t type,
                           std::vector<Indicator*>& out) {
    // Without an anchor or a template the list stays empty; UpdateBar then has no pip to touch but
    // still records the value.
    if (!anchor || !indicatorTemplate) return;
    // Counting from 1 leaves one spacing free at the anchor: the pips sit at 34, 68, 102 and so
    // on.
    for (int32_t i = 1; i <= count; ++i) {
        Indicator& pip = indicatorTemplate(*anchor);
        // Our layout's y grows downwards, so a vertical bar runs to +y.
        Vec2 offset = vertical ? Vec2{0, kPipSpacing * static_cast<float>(i)}
                               : Vec2{kPipSpacing * static_cast<float>(i), 0};
        pip.GetNode().rect.anchoredPosition = offset;
        // Dark matches the shown count of 0 that UpdateBar starts from.
        SetMaskColor(pip, kColorOff);
        pip.SetType(static_cast<Indicator::Type>(type));
        out.push_back(&pip);
    }
}

void Indicators::UpdateIndicators(float delay) {
    UpdateBar(indicatorsHull, hpHull, hpHullUI, delay);
    UpdateBar(indicatorsShield, hpShield, hpShieldUI, delay);
}

// The bounds on both loops keep the pip index inside the list even if the value or the shown count
// lies outside it.
void Indicators::UpdateBar(std::vector<Indicator*>& pips, int32_t value, int32_t& shown,
                           float delay) {
    auto count = static_cast<int32_t>(pips.size());
    if (value < shown) {
        // Lost points blink at once and end dark.
        for (int32_t i = std::max(value, 0); i < std::min(shown, count); ++i) {
            Indicator& pip = *pips[static_cast<size_t>(i)];
            Node& mask = pip.mask ? *pip.mask : pip.GetNode();
            if (!Live(mask)) {
                SetMaskColor(pip, kColorOff);
                continue;
            }
            auto blink = std::make_unique<AnimationSequence>();
            blink->Add<AnimationTintTo>(kBlinkStep, kColorOff)
                .Add<AnimationTintTo>(kBlinkStep, kColorOn)
                .Add<AnimationTintTo>(kBlinkStep, kColorOff);
            AnimationTarget::Of(mask).RunAnimation(std::move(blink));
        }
    } else if (value > shown) {
        // Gained points light up one after another.
        for (int32_t k = 0; shown + k < std::min(value, count); ++k) {
            Indicator& pip = *pips[static_cast<size_t>(shown + k)];
            Node& mask = pip.mask ? *pip.mask : pip.GetNode();
            if (!Live(mask)) {
                SetMaskColor(pip, kColorOn);
                continue;
            }
            auto light = std::make_unique<AnimationSequence>();
            light->Add<AnimationDelay>(delay + kGainStagger * static_cast<float>(k))
                .Add<AnimationTintTo>(kGainDuration, kColorOn);
            AnimationTarget::Of(mask).RunAnimation(std::move(light));
        }
    }
    // Recorded while the animations still run, so the next call compares with the new value and
    // does not animate the same points again.
    shown = value;
}

bool Indicators::DamagePlayer(int32_t damage, bool ignoresShields) {
    // A negative hit would otherwise add points.
    damage = std::max(damage, 0);
    if (ignoresShields) {
        PlaySound(static_cast<int32_t>(AudioMaster::SoundId::DamageHull));
        hpHull = std::max(hpHull - damage, 0);
    } else {
        // The sound is picked before the points change. Shields that exactly absorb the hit still
        // count as a shield hit: 2 damage on 2 shield points leaves a rest of 0 for the hull.
        PlaySound(static_cast<int32_t>(hpShield >= damage ? AudioMaster::SoundId::DamageShield
                                                          : AudioMaster::SoundId::DamageHull));
        if (damage < hpShield) {
            hpShield -= damage;
        } else {
            // With 2 shield points and 3 damage, the shields drop to 0 and the hull loses 1.
            int32_t rest = damage - hpShield;
            hpShield = 0;
            hpHull = std::max(hpHull - rest, 0);
        }
    }
    UpdateIndicators(0.0f);
    return hpHull == 0;
}

void Indicators::RechargeShields() {
    // Fills the bar whatever was left, so the earlier value cannot be worked out afterwards and
    // UndoShieldRecharge has to be given it.
    hpShield = hpShieldMax;
    UpdateIndicators(0.0f);
}

int32_t Indicators::RepairHull(int32_t amount) {
    // Limited to the missing points: repairing 3 at 7 of 8 adds 1 and returns 1. UndoHullRepair
    // subtracts its argument as it is, so it needs this result and not the amount asked for.
    int32_t repaired = std::clamp(amount, 0, hpHullMax - hpHull);
    hpHull += repaired;
    UpdateIndicators(0.0f);
    return repaired;
}

// Going offline drops the shield points; coming back online does not restore them, so the bar
// stays empty until a recharge.
void Indicators::SetShieldsOnline(bool online) {
    _shieldsOnline = online;
    if (!online) hpShield = 0;
    // The row changes first: hiding the pips drops a blink sequence where it stands (lit), so
    // points lost by going offline are set dark at once on the hidden pips instead.
    ShowShieldsOnline();
    UpdateIndicators(0.0f);
    // UpdateIndicators touches just the pips whose points changed now. This also settles pips that
    // an earlier change left in mid-animation when the row was hidden.
    ShowBarAsIs(indicatorsShield, hpShieldUI);
}

void Indicators::ShowShieldsOnline() {
    if (Node* view = ShieldView()) view->SetActive(_shieldsOnline);
    if (_offlineLabel) _offlineLabel->SetActive(!_shieldsOnline);
}

void Indicators::ShowBarAsIs(const std::vector<Indicator*>& pips, int32_t shown) {
    for (size_t i = 0; i < pips.size(); ++i) {
        Node& mask = pips[i]->mask ? *pips[i]->mask : pips[i]->GetNode();
        // A pip still animating on screen gets there by itself.
        if (Live(mask)) continue;
        SetMaskColor(*pips[i], static_cast<int32_t>(i) < shown ? kColorOn : kColorOff);
    }
}

void Indicators::UndoShieldRecharge(int32_t previousShieldHP) {
    hpShield = std::clamp(previousShieldHP, 0, hpShieldMax);
    UpdateIndicators(0.0f);
}

void Indicators::UndoHullRepair(int32_t amountRepaired) {
    hpHull = std::max(hpHull - amountRepaired, 0);
    UpdateIndicators(0.0f);
}

// Used both when a drag begins and at the drop, so the two follow one rule. Without a threat area
// nothing counts as blocking.
bool Indicators::HullZoneAccepts(const ShipDie& die) const {
    ThreatArea* threats = _gameController ? _gameController->threatArea() : nullptr;
    bool blocking = threats && threats->GetAnyEnemyBlocksAssignment(die.face, false);
    return !blocking && hpHull < hpHullMax && die.face == ShipDie::Face::Engineering;
}

// Unlike the hull, a missing point is not enough: the shields must also be online.
bool Indicators::ShieldsZoneAccepts(const ShipDie& die) const {
    ThreatArea* threats = _gameController ? _gameController->threatArea() : nullptr;
    bool blocking = threats && threats->GetAnyEnemyBlocksAssignment(die.face, false);
    return !blocking && hpShield < hpShieldMax && _shieldsOnline &&
           die.face == ShipDie::Face::Science;
}

// The zones are set for this die once, at the start of the drag; the drop handlers ask again
// because the state may have changed since.
void Indicators::OnDieDragBegan(ShipDie& die) {
    if (_dropZoneHull) DropZone::Of(*_dropZoneHull).SetEnabled(HullZoneAccepts(die));
    if (_dropZoneShields) DropZone::Of(*_dropZoneShields).SetEnabled(ShieldsZoneAccepts(die));
}

// Closes both zones whichever die was dragged.
void Indicators::OnDieDragEnded(ShipDie&) {
    if (_dropZoneHull) DropZone::Of(*_dropZoneHull).SetEnabled(false);
    if (_dropZoneShields) DropZone::Of(*_dropZoneShields).SetEnabled(false);
}

void Indicators::OnDroppedOnHull(ShipDie& die) {
    // As a tap would: the die must still be free and the hull still short of points.
    if (!_gameController || !die.CanActOnDrop() || !HullZoneAccepts(die)) return;
    // Marked before the call, so the controller already sees the die as spent.
    die.SetState(ShipDie::State::Used);
    _gameController->RepairHull(die);
}

void Indicators::OnDroppedOnShields(ShipDie& die) {
    if (!_gameController || !die.CanActOnDrop() || !ShieldsZoneAccepts(die)) return;
    die.SetState(ShipDie::State::Used);
    _gameController->RechargeShields(die);
}

void Indicators::SetHullForTesting(int32_t value) {
    hpHull = std::clamp(value, 0, hpHullMax);
    UpdateIndicators(0.0f);
}

void Indicators::SetShieldForTesting(int32_t value) {
    // Keeps the offline rule: any value becomes 0 while the shields are offline.
    hpShield = _shieldsOnline ? std::clamp(value, 0, hpShieldMax) : 0;
    UpdateIndicators(0.0f);
}

void Indicators::PlaySound(int32_t soundId) {
    // A node without an engine stays silent, so the points can change outside a running scene.
    if (Engine* engine = GetNode().GetEngine()) {
        AudioMaster::Play(*engine, static_cast<AudioMaster::SoundId>(soundId));
    }
}
