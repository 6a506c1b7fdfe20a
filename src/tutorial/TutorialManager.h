#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/TutorialGates.h"
#include "persistence/CrewDieFace.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"

class Engine;
class EnemyData;
class Node;
class TutorialMessageView;
class TutorialStep;

// The game scene's tutorial. In a game of difficulty Tutorial it runs the script's steps in
// order: each shows a message, highlights a part of the screen, lets one button act or waits
// for a tap anywhere, and holds back a point of the game's flow until the player has read its
// message. It also deals the script's fixed crew and threat-die faces and its threat deck. In
// any other game it is switched off and every gate is open (tests may still queue faces).
class TutorialManager : public Behaviour, public TutorialGates {
public:
    // The objects the manager shows, made by the scene over everything else (BuildViews).
    struct Views {
        TutorialMessageView* messageViewMiddle = nullptr;
        TutorialMessageView* messageViewBottom = nullptr;
        Node* buttonTapAnywhere = nullptr;
        Node* highlight = nullptr;
    };
    static constexpr const char* kOverlayName = "TutorialOverlay";
    static constexpr const char* kMessageMiddleName = "TutorialMessageMiddle";
    static constexpr const char* kMessageBottomName = "TutorialMessageBottom";
    static constexpr const char* kTapAnywhereName = "TutorialTapAnywhere";
    static constexpr const char* kHighlightName = "TutorialHighlight";
    static constexpr float kMessageShowDuration = 0.2f;
    static constexpr float kHighlightFadeDuration = 0.1f;

    // Builds the message boxes, the highlight frame and the tap-anywhere button in a node
    // over the whole window at the end of `root` (after the popups, so they lie above them)
    // for a layout `size` units across with text of `fontSize`, and hands them to `manager`.
    // The boxes follow the parts they are read beside, in one column or two: the middle box
    // sits just above `shipPanel`, the bottom one at the foot of `dice`.
    static void BuildViews(Node& root, Vec2 size, float fontSize, const Node& shipPanel,
                           const Node& dice, TutorialManager& manager);
    void SetViews(const Views& views) { _views = views; }

    // --- Gates the game asks -----------------------------------------------------------------
    bool IsTutorialInProgress() const override;
    bool IsButtonAllowed(const std::string& name) const override;
    bool IsEventAllowed(Event ev) const override;
    // The next fixed crew face, removed from the list; none when the list is used up.
    std::optional<CrewDieFace> GetNextHardcodedShipFace() override;
    std::optional<int32_t> GetNextHardcodedThreatFace() override;
    std::vector<std::unique_ptr<EnemyData>> TutorialDeck() const override;
    // A new copy of the tutorial's threat deck, in deck order.
    static std::vector<std::unique_ptr<EnemyData>> GetEnemies();

    // --- What the steps use ------------------------------------------------------------------
    // Called by the current step when it completes: the next step starts within this call.
    void OnStepCompleted();
    TutorialMessageView* MessageView() const { return _messageViewCurrent; }
    Node* ButtonTapAnywhere() const { return _views.buttonTapAnywhere; }
    Node* Highlight() const { return _views.highlight; }
    // Makes `messageView` the current box and opens it (flat to full height, faded in).
    void ShowMessageView(TutorialMessageView& messageView);
    TutorialMessageView* MessageViewMiddle() const { return _views.messageViewMiddle; }
    TutorialMessageView* MessageViewBottom() const { return _views.messageViewBottom; }
    // Closes the current box; it hides once its fade has ended.
    void HideMessageView();
    // Lays the highlight frame over `target` and flashes it in; the current box moves off the
    // target when it would cover it.
    void ShowHighlightOver(const Node& target);
    // Puts the current box back in its own place (a new message without a highlight).
    void PlaceMessageViewHome();
    void HideHighlight();
    // Whether the script plays itself (setting DebugTutorial).
    bool DebugTutorial() const;

    // --- State, for the dump and tests -------------------------------------------------------
    // The current step's number in the script, from 1; 0 when no tutorial runs.
    int32_t CurrentStepNumber() const;
    const TutorialStep* CurrentStep() const;
    // The key of the message shown now, or empty when no box is open.
    std::string CurrentMessageKey() const;
    // Replaces the script (tests run a short one); the first step starts at once.
    void RunSteps(std::vector<std::unique_ptr<TutorialStep>> steps);

    // Appends fixed faces (the script runner's `next-faces`, tests).
    void QueueShipFaces(const std::vector<CrewDieFace>& faces);
    void QueueThreatFaces(const std::vector<int32_t>& faces);
    size_t PendingShipFaces() const { return _hardcodedShipFaces.size(); }
    size_t PendingThreatFaces() const { return _hardcodedThreatFaces.size(); }

    TutorialManager();
    ~TutorialManager() override;
    void Start() override;
    void Update(float dt) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartCurrentStep();
    // Moves the current box above or below `area` (overlay units) when it overlaps it.
    void KeepMessageViewClearOf(const Rect& area);
    // The flow point held now: the current step's, or during a pause the next timed step's.
    Event HeldEvent() const;

    Views _views;
    TutorialMessageView* _messageViewCurrent = nullptr;
    // Absent outside a tutorial game; empty once the tutorial is over.
    std::optional<std::deque<std::unique_ptr<TutorialStep>>> _tutorialSteps;
    std::vector<std::unique_ptr<TutorialStep>> _finishedSteps;
    int32_t _stepsCompleted = 0;
    bool _starting = false;
    std::deque<CrewDieFace> _hardcodedShipFaces;
    std::deque<int32_t> _hardcodedThreatFaces;
};
