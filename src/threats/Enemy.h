#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/Behaviour.h"

class AnimationTarget;
class Die6Face;
class EnemyData;
class GameController;
class Node;
class ShipDie;
class ThreatArea;

// The card that shows one threat on the board: title, effect lines, hit points, type badge,
// stasis marker, the threat-die faces it activates on, the crew faces its mission requires,
// and the flashes that tell what it just did. A tap on its button goes to the threat area.
// The card is made by the threat area (MakeCard) and destroyed by it when its threat leaves.
class Enemy : public Behaviour {
public:
    static constexpr float kDieFaceSize = 40.0f;
    static constexpr float kDurationAppear = 0.25f;
    static constexpr float kDurationDisappear = 0.2f;
    static float DisappearAnimationDuration() { return kDurationDisappear; }
    // Height of a card inside its 150-unit slot.
    static constexpr float kCardHeight = 140.0f;
    static constexpr float kRequirementSize = 32.0f;
    static constexpr const char* kMissionSeparatorImage = "Card/missionSeparator";
    static constexpr const char* kInfirmaryImage = "Card/Infirmary";
    static constexpr const char* kEffectsName = "EnemyEffects";
    static constexpr const char* kMissionName = "MissionRequirements";
    static constexpr const char* kTargetMarkerName = "EnemyTargetMarker";
    static constexpr const char* kRefusalName = "EnemyRefusal";

    // What the card says while a crew die aims: nothing (no die aims), that it takes the die,
    // or that it does not (a tap on it then shows why instead of doing nothing).
    enum class TargetState : int32_t { None = 0, Accepts = 1, Refuses = 2 };

    // What the threat's UpdateView writes on the card.
    struct Content {
        std::string title;
        std::string effectPermanent;
        std::string effectPerTurn;
        std::string health;
        bool internal = false;
        bool stasis = false;
    };

    // The view objects of the card, made by MakeCard.
    struct Views {
        Node* title = nullptr;
        Node* effects = nullptr;
        Node* effectPermanent = nullptr;
        Node* effectPerTurn = nullptr;
        Node* health = nullptr;
        Node* healthIcon = nullptr;
        Node* type = nullptr;
        Node* stasis = nullptr;
        Node* button = nullptr;
        Node* dieFaces = nullptr;
        Node* awayMission = nullptr;
        Node* highlight = nullptr;
        Node* blockReason = nullptr;
        Node* targetMarker = nullptr;
        Node* refusal = nullptr;
        Node* art = nullptr;
        Node* dropZoneStasis = nullptr;
        Node* dropZoneDamage = nullptr;
        Node* dropZoneMission = nullptr;
    };

    explicit Enemy(const Views& views);

    // The card template: builds a card inside `parent` (the threat column) and returns its
    // behaviour. The card's own node is placed by the threat area.
    static Enemy& MakeCard(Node& parent);

    void SetData(EnemyData* data, ThreatArea* threatArea);
    EnemyData* GetData() const { return _data; }
    // Names the card's button after the threat (the tutorial finds cards by it) and shows the
    // threat's art.
    void SetButtonName(const std::string& name);
    void SetArt(const std::string& image);
    // The picture of a threat: its class's, or for a generic ship the one of its name.
    static std::string ArtFor(const EnemyData& data);

    // A tap on the card's button.
    void OnClicked();
    void SetInteractable(bool interactable);
    bool IsInteractable() const;
    // Marks the card as a target of the aiming die or as one that refuses it; only a card
    // that takes the die is tappable, a refusing one catches the tap to pulse its reason.
    void SetTargetState(TargetState state);
    TargetState GetTargetState() const { return _targetState; }
    // Pulses the block-reason marker (shown for the pulse when the card keeps it hidden).
    void PlayBlockReasonPulse();
    // Times the block-reason marker has pulsed, for tests and the state dump.
    int32_t BlockReasonPulses() const { return _blockReasonPulses; }

    Die6Face& CreateDie6Face(int32_t faceNumber);
    void SetDieFacesVisible(bool visible);
    void HighlightFace(int32_t faceNumber);
    void UnhighlightFaces(int32_t faceNumber);
    // The marker of a face number, or null.
    Die6Face* FaceMarker(int32_t faceNumber) const;

    // Adds one requirement (or separator) picture after those already there.
    Node& AddMissionImage(const std::string& image);
    void SetMissionToInfirmary();

    // Writes the threat's texts, badge and stasis marker.
    void ShowContent(const Content& content);

    // The runner of the whole card (moves) and of its button (appear, disappear).
    AnimationTarget& GetAnimationTarget();
    void PlayAppearAnimation();
    void PlayDisappearAnimation();
    void HighlightEnemyActivation();
    // Slides the hit-point value to `HPvalue`.
    void Damage(int32_t HPvalue);

    // A crew die started or stopped being dragged: the three drop targets of the card.
    void OnDieDragBegan(ShipDie& die);
    void OnDieDragEnded(ShipDie& die);
    // Whether a drop target takes the die: shown for it, and a drop re-checks it.
    bool StasisZoneAccepts(const ShipDie& die) const;
    bool DamageZoneAccepts(const ShipDie& die) const;
    bool MissionZoneAccepts(const ShipDie& die) const;
    // A die dropped on a target: the interaction state of that action takes it over.
    void OnDieDroppedStasis(ShipDie& die);
    void OnDieDroppedDamage(ShipDie& die);
    void OnDieDroppedAssignToMission(ShipDie& die);

    const Views& GetViews() const { return _views; }
    Node* HealthNode() const { return _views.health; }

private:
    AnimationTarget& GetAnimationTargetInner();
    void SubscribeDropZones();
    // The controller when a dropped die may still act and the target still takes it.
    GameController* ControllerForDrop(const ShipDie& die,
                                      bool (Enemy::*accepts)(const ShipDie&) const) const;
    // Fades the marker towards `stasis` from wherever it is.
    void SetStasisVisible(bool stasis);

    Views _views;
    EnemyData* _data = nullptr;
    ThreatArea* _threatArea = nullptr;
    std::map<int32_t, Die6Face*> _dieFaces;
    // The stasis the marker shows or is fading to, and a count of its changes: only the
    // latest change settles the marker.
    bool _stasisShown = false;
    uint32_t _stasisChange = 0;
    TargetState _targetState = TargetState::None;
    // Whether the block-reason marker shows on its own (the threat blocks some face).
    bool _blocksFaces = false;
    int32_t _blockReasonPulses = 0;
};
