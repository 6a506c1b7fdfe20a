#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"

class GameController;
class Indicator;
class Node;
class ShipDie;
struct SerializedGame;

// The ship's hull and shields: their values and maxima, whether the shields are online,
// damage (shields first), recharge, repair and their undo, and the two bars of pips that show
// them. The hull and the shield bar also accept dragged Engineering and Science dice.
class Indicators : public Behaviour {
public:
    // Mask colours of a pip: dark while the point is missing, clear while it is there.
    static constexpr Color kColorOff = Color::FromRgba8(14, 22, 33, 255);
    static constexpr Color kColorOn = Color::FromRgba8(14, 22, 33, 0);
    // Distance between two pips of a bar, in layout units.
    static constexpr float kPipSpacing = 34.0f;
    static constexpr float kBlinkStep = 0.1f;       // each of the three steps of a lost point
    static constexpr float kGainStagger = 0.1f;     // between two gained points
    static constexpr float kGainDuration = 0.2f;    // one gained point lighting up
    static constexpr float kKickstartDelay = 0.5f;  // the first point lighting up at start
    // The hull's and the shields' maxima (a saved game does not hold them).
    static constexpr int32_t kHullMax = 8;
    static constexpr int32_t kShieldMax = 4;

    // Makes one pip inside `parent`: the returned Indicator's node is the pip.
    using IndicatorTemplate = std::function<Indicator&(Node& parent)>;

    // The view objects; made by the scene (or a test) and handed over once.
    struct Views {
        bool vertical = false;
        Node* hull = nullptr;    // anchor of the hull bar
        Node* shield = nullptr;  // anchor of the shield bar
        // What hides while the shields are offline (the shield anchor when not given).
        Node* shieldView = nullptr;
        // What shows in the shield row instead while the shields are offline (optional).
        Node* offlineLabel = nullptr;
        IndicatorTemplate indicatorTemplate;
        Node* dropZoneHull = nullptr;
        Node* dropZoneShields = nullptr;
    };

    Indicators() = default;
    explicit Indicators(Views views);

    int32_t HpHull() const { return hpHull; }
    int32_t HpShield() const { return hpShield; }
    bool IsHullAndShieldMax() const { return hpHull == hpHullMax && hpShield == hpShieldMax; }

    // Set-up at scene start: takes the saved values (if any), builds the pips and lights them.
    void Kickstart(GameController* gameController, const SerializedGame* saveData);
    // Brings both bars to the current values; points gained light up from `delay` on.
    void UpdateIndicators(float delay);
    // Shields first unless `ignoresShields`; true when the hull is 0 afterwards.
    bool DamagePlayer(int32_t damage, bool ignoresShields);
    bool CanRechargeShields() const { return hpShield < hpShieldMax && _shieldsOnline; }
    bool CanRepairHull() const { return hpHull < hpHullMax; }
    void RechargeShields();
    // Returns the points actually repaired.
    int32_t RepairHull(int32_t amount);
    bool GetShieldsOnline() const { return _shieldsOnline; }
    void SetShieldsOnline(bool online);
    void UndoShieldRecharge(int32_t previousShieldHP);
    void UndoHullRepair(int32_t amountRepaired);
    // Drop zones of the hull and the shields while a die is dragged.
    void OnDieDragBegan(ShipDie& die);
    void OnDieDragEnded(ShipDie& die);
    // Whether a zone takes the dragged die: shown for it, and a drop re-checks it.
    bool HullZoneAccepts(const ShipDie& die) const;
    bool ShieldsZoneAccepts(const ShipDie& die) const;
    void OnDroppedOnHull(ShipDie& die);
    void OnDroppedOnShields(ShipDie& die);

    // Values as they are; a fixture or a restore may set them (clamped to their ranges).
    void SetHullForTesting(int32_t hull);
    void SetShieldForTesting(int32_t shield);

    Node* DropZoneHull() const { return _dropZoneHull; }
    Node* ShieldView() const { return _shieldView ? _shieldView : shield; }
    Node* OfflineLabel() const { return _offlineLabel; }
    Node* DropZoneShields() const { return _dropZoneShields; }

    // Pips run downwards instead of to the right.
    bool vertical = false;
    // Where each bar starts; the shield bar is hidden while the shields are offline.
    Node* hull = nullptr;
    Node* shield = nullptr;
    IndicatorTemplate indicatorTemplate;
    // Hull and shield points, their maxima, and the points each bar shows.
    int32_t hpHull = kHullMax;
    int32_t hpHullMax = kHullMax;
    int32_t hpHullUI = 0;
    int32_t hpShield = kShieldMax;
    int32_t hpShieldMax = kShieldMax;
    int32_t hpShieldUI = 0;
    // The pips, first pip first.
    std::vector<Indicator*> indicatorsHull;
    std::vector<Indicator*> indicatorsShield;

private:
    void UpdateBar(std::vector<Indicator*>& pips, int32_t value, int32_t& shown, float delay);
    void BuildPips(Node* anchor, int32_t count, int32_t type, std::vector<Indicator*>& out);
    // Sets every pip of a bar to what it shows once its animations are over.
    static void ShowBarAsIs(const std::vector<Indicator*>& pips, int32_t shown);
    // Shows the shield pips while online and the offline label while offline.
    void ShowShieldsOnline();
    void PlaySound(int32_t soundId);

    Node* _shieldView = nullptr;
    Node* _offlineLabel = nullptr;
    Node* _dropZoneHull = nullptr;
    Node* _dropZoneShields = nullptr;
    bool _dropZonesWired = false;
    GameController* _gameController = nullptr;
    bool _shieldsOnline = true;
};
