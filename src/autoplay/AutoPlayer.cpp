/*
 * Runs a game one frame at a time: Step looks at the controller, feeds at most one decision's
 * input to the engine, then ticks it. Decide routes to a handler by top popup, phase and
 * interaction state, and the handlers share `_move`: the move chosen when a die is tapped is read
 * again by the popup or prompt that the tap opens. `_waiting` counts frames in which a wanted tap
 * failed and triggers the fallbacks, while `_skipped` keeps given-up dice out of later choices. A
 * drag lives in `_gesture` and must drain before the next decision.
 */
#include "autoplay/AutoPlayer.h"

#include <fmt/format.h>

#include <algorithm>

#include "autoplay/GameNarrator.h"
#include "game/DiceArea.h"
#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/InteractButton.h"
#include "game/ShipArea.h"
#include "game/popups/DieAction.h"
#include "game/popups/DieActionSelector.h"
#include "game/popups/DieFaceSelector.h"
#include "game/popups/SelectionPrompt.h"
#include "game/states/GameInteractionStateAssign.h"
#include "game/states/GameInteractionStateAssignToMission.h"
#include "game/states/GameInteractionStateChangeDie.h"
#include "game/states/GameInteractionStateDamageEnemy.h"
#include "game/states/GameInteractionStateStasisBeam.h"
#include "persistence/GameSettings.h"
#include "persistence/GameStats.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "screens/PopupGameResult.h"
#include "services/Services.h"
#include "threats/Enemy.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"
#include "threats/ThreatCatalog.h"
#include "ui/PopupController.h"
#include "ui/PopupPaths.h"
#include "ui/PopupYesNo.h"

namespace {

using Action = MovePlanner::Action;

// Frames between a tap and the next decision, so the game has shown what the tap did.
constexpr int32_t kTapGap = 1;
// Frames a wanted tap may stay impossible before the fallback runs.
constexpr int32_t kPatienceFrames = 120;
// Taps in one assignment phase after which the turn is ended whatever is left.
constexpr int32_t kMaxTapsPerTurn = 80;

// Compares addresses and never reads through `threat`, so a target remembered from an earlier
// frame can be checked here before its methods are called.
bool IsOnBoard(const ThreatArea& area, const EnemyData* threat) {
    if (!threat) return false;
    const auto& enemies = area.Enemies();
    return std::any_of(enemies.begin(), enemies.end(),
                       [threat](const auto& e) { return e.get() == threat; });
}

bool ResultPopupOpen(GameController& controller) {
    PopupController* popups = controller.GetPopupController();
    if (!popups) return false;
    for (const std::string& name : popups->OpenPopupNames()) {
        if (name == PopupPaths::GameResult) return true;
    }
    return false;
}

}  // namespace

// `options.step` must be above zero, since Step divides by it to turn the stall time into frames.
AutoPlayer::AutoPlayer(Engine& engine, Options options)
    : _engine(engine), _options(std::move(options)) {
    // Reads `_options`, not `options`, which has been moved from by now. Without a callback there
    // is no narrator, and Say does nothing.
    if (_options.narrate) _narrator = std::make_unique<GameNarrator>(engine, _options.narrate);
    for (const ThreatCatalog::Entry& entry : ThreatCatalog::Entries()) {
        if (!MovePlanner::KnowsThreatClass(entry.name)) {
            engine.GetPlatform().log.Error(
                fmt::format("The built-in player knows nothing of {} and leaves its threats alone",
                            entry.name));
        }
    }
}

// Defined here because the header only forward-declares GameNarrator, and the unique_ptr needs the
// complete type to delete it.
AutoPlayer::~AutoPlayer() = default;

const char* AutoPlayer::OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Running:
            return "running";
        case Outcome::Victory:
            return "victory";
        case Outcome::HullDestroyed:
            return "hull destroyed";
        case Outcome::CrewBlocked:
            return "crew blocked";
        case Outcome::OtherDefeat:
            return "other defeat";
        case Outcome::Stuck:
            return "stuck";
    }
    return "?";
}

GameController* AutoPlayer::Controller() const {
    Node* root = _engine.Root();
    return root ? root->GetBehaviourInChildren<GameController>() : nullptr;
}

void AutoPlayer::Say(const std::string& line) {
    if (_narrator) _narrator->Say(line);
}

// The loop ends even if the game hangs, because each running Step adds a frame and `frameLimit`
// bounds them.
AutoPlayer::Result AutoPlayer::Play() {
    while (Step() == Outcome::Running) {
    }
    return _result;
}

AutoPlayer::Outcome AutoPlayer::Step() {
    // An outcome is final: further calls neither tick the engine nor change the result.
    if (_result.outcome != Outcome::Running) return _result.outcome;
    // The controller is looked up again only when the scene changes.
    if (_engine.Root() != _root || !_controller) {
        _root = _engine.Root();
        _controller = Controller();
    }
    GameController* controller = _controller;
    // Until the scene is set up the engine is just ticked, but those frames still count towards
    // both limits below.
    if (controller && controller->IsSetUp() && controller->threatArea()) {
        if (_narrator) _narrator->Observe(*controller);
        // Waits for the popup as well as the end of the game, so the closing frames are played
        // out. Finishing returns before the tick, so this call adds no frame.
        if (controller->IsGameEnded() && ResultPopupOpen(*controller)) {
            Finish(*controller);
            return _result.outcome;
        }
        // Progress: the phase, the interaction state, the popups or the round changed.
        PopupController* popups = controller->GetPopupController();
        const Progress progress{
            static_cast<int>(controller->Phase()), controller->GetInteractionState(),
            popups ? popups->PopupsCount() : 0, controller->threatArea()->Round()};
        // A change here moves the start of the stall count to the current frame and lets
        // `onSettled` be called again at the next rest.
        if (progress != _lastProgress) {
            _lastProgress = progress;
            _settledSeen = false;
            _lastProgressFrame = _engine.FrameCount();
        }
        // Leaving the assignment phase forgets the given-up dice and the tap count, so the next
        // turn starts afresh.
        if (controller->Phase() != GameController::PhaseState::PlayerAssign) {
            _skipped.clear();
            _tapsThisTurn = 0;
        }
        // A running drag comes before the cooldown and any decision: a tap between its events
        // would put a second finger-down inside the gesture. The cooldown set with the drag
        // therefore counts down only after its last entry.
        if (!_gesture.empty()) {
            for (const InputEvent& event : _gesture.front()) _engine.QueueInput(event);
            _gesture.pop_front();
        } else if (_cooldown > 0) {
            // With a gap of 1, a tap in frame 10 is followed by a countdown in frame 11 and the
            // next decision in frame 12 at the earliest.
            --_cooldown;
        } else if (!controller->IsGameEnded() && Settled(*controller)) {
            Decide(*controller);
        }
    }
    _engine.Tick(_options.step);
    ++_result.frames;
    _result.gameSeconds += _options.step;
    // The cast drops the fraction: 120 seconds at a step of 1/60 make about 7200 frames.
    const uint64_t stallFrames = static_cast<uint64_t>(_options.stallSeconds / _options.step);
    // Tested before the stall, so the frame limit is the reason given when both are reached in the
    // same frame.
    if (_result.frames >= _options.frameLimit) {
        _result.outcome = Outcome::Stuck;
        _result.stuckReason = "frame limit reached";
    } else if (_engine.FrameCount() - _lastProgressFrame > stallFrames) {
        _result.outcome = Outcome::Stuck;
        _result.stuckReason = "no progress";
    }
    if (_result.outcome == Outcome::Stuck) {
        if (controller) _result.stuckReason += " (" + Situation(*controller) + ")";
        if (controller) _result.rounds = controller->threatArea()->Round();
        Say("stuck: " + _result.stuckReason);
    }
    return _result.outcome;
}

bool AutoPlayer::Settled(GameController& controller) {
    if (!_options.isSettled) return true;
    // Only where the game waits for the player: the enemy phase and the roll are watched
    // when they are over.
    const auto phase = controller.Phase();
    if (phase != GameController::PhaseState::PlayerRoll &&
        phase != GameController::PhaseState::PlayerAssign) {
        return true;
    }
    // Answering false costs only this frame: Step still ticks the engine and the question is asked
    // again in the next one.
    if (!_options.isSettled()) return false;
    // Once per rest: the player may wait many frames before its next tap.
    if (_options.onSettled && !_settledSeen) _options.onSettled();
    _settledSeen = true;
    return true;
}

std::string AutoPlayer::Situation(GameController& controller) const {
    std::string popups;
    if (PopupController* p = controller.GetPopupController()) {
        for (const std::string& name : p->OpenPopupNames()) popups += name + " ";
    }
    IGameInteractionState* state = controller.GetInteractionState();
    return fmt::format(
        "phase {}, state {}, popups [{}], round {}", GameController::PhaseName(controller.Phase()),
        state ? state->Name() : std::string("none"), popups, controller.threatArea()->Round());
}

void AutoPlayer::Finish(GameController& controller) {
    const Indicators& ind = *controller.shipArea()->GetIndicators();
    const bool victory = controller.IsVictory();
    // Starts true and is cleared by the first die that is not blocked, so it holds only if no die
    // is free.
    bool blocked = true;
    for (ShipDie* die : controller.diceArea()->dice) blocked = blocked && die->IsBlocked();
    _result.rounds = controller.threatArea()->Round();
    // The order decides the outcome when several hold: victory first, then a hull at zero or
    // below, then the blocked crew. The score is computed for a victory alone and stays 0
    // otherwise.
    if (victory) {
        _result.outcome = Outcome::Victory;
        auto difficulty = Services::Of(_engine).settings.GetDifficulty();
        _result.score = PopupGameResult::ComputeScore(
            PopupGameResult::GetScoreByDifficulty(difficulty), ind.HpHull(), ind.HpShield(),
            _result.rounds, controller.GetGameStats().DamageTaken);
    } else if (ind.HpHull() <= 0) {
        _result.outcome = Outcome::HullDestroyed;
    } else if (blocked) {
        _result.outcome = Outcome::CrewBlocked;
    } else {
        _result.outcome = Outcome::OtherDefeat;
    }
    if (_narrator) {
        Say(fmt::format("result: {} in round {}, hull {}, shields {}, score {}",
                        OutcomeName(_result.outcome), _result.rounds, ind.HpHull(), ind.HpShield(),
                        _result.score));
    }
}

// --- Taps ---------------------------------------------------------------------------------

bool AutoPlayer::IsTappable(Node* node) const {
    // `node` may be a label or image inside a button, so the nearest ancestor with a button is
    // taken as the thing to press.
    if (!node || node->IsDestroyed() || !node->ActiveInHierarchy()) return false;
    Node* button = node;
    while (button && !button->button) button = button->Parent();
    if (!button || !button->button->interactable) return false;
    // The hit test must give that same button: anything lying over the centre of `node`, or a
    // centre outside the reachable area, makes the tap impossible.
    return _engine.TapTarget(node->WorldRect().Center()) == button;
}

// Queues press and release at one point for the coming tick and ends the current wait. It adds to
// the game's total of taps; callers add to `_tapsThisTurn` themselves where the tap should count
// against the turn's cap.
bool AutoPlayer::Tap(Node* node) {
    if (!node || !IsTappable(node)) return false;
    Vec2 centre = node->WorldRect().Center();
    _engine.QueueInput({InputEvent::Kind::PointerDown, centre});
    _engine.QueueInput({InputEvent::Kind::PointerUp, centre});
    _cooldown = kTapGap;
    _waiting = 0;
    _settledSeen = false;
    ++_result.taps;
    return true;
}

// Stricter than IsCardTarget: the card must also be in view and uncovered at this moment.
bool AutoPlayer::IsCardTappable(const EnemyData& threat) const {
    Enemy* view = threat.GetView();
    return view && IsTappable(view->GetViews().button);
}

bool AutoPlayer::IsCardTarget(const EnemyData& threat) {
    Enemy* view = threat.GetView();
    Node* button = view ? view->GetViews().button : nullptr;
    return button && !button->IsDestroyed() && button->button && button->button->interactable;
}

// Tries a plain tap first and looks at the scroll position only when that fails. A Scrolling
// answer means the drag has been queued, not that the card is in view; the caller asks again once
// the drag has been played.
AutoPlayer::Reach AutoPlayer::ReachCard(const EnemyData& threat) {
    Enemy* view = threat.GetView();
    if (!view) return Reach::Blocked;
    Node* button = view->GetViews().button;
    if (Tap(button)) return Reach::Tapped;
    Node* column = view->GetNode().Parent();
    Node* window = column ? column->Parent() : nullptr;
    if (!window || !button) return Reach::Blocked;
    const Rect card = button->WorldRect();
    const Rect shown = window->WorldRect();
    float distance = 0;  // how far the column must move down (up when negative)
    // A card at y 100 in a window starting at 120 gives 22: the 20 hidden units and 2 to spare. A
    // card ending at 800 in a window ending at 700 gives -102, so the column moves up.
    if (card.y < shown.y) {
        distance = shown.y - card.y + 2;
    } else if (card.y + card.h > shown.y + shown.h) {
        distance = -(card.y + card.h - shown.y - shown.h + 2);
    } else {
        return Reach::Blocked;  // within the window, but covered for now
    }
    // The drag starts once the finger has moved past the engine's threshold, so the first
    // move only starts it and the rest scrolls.
    // The finger goes down on the column itself; something over it (a closing popup) waits.
    const Vec2 from = shown.Center();
    Node* under = _engine.HitTest(from);
    if (!under || !under->IsDescendantOf(*window)) return Reach::Blocked;
    const float direction = distance > 0 ? 1.0f : -1.0f;
    // The starting move goes 2 units past the threshold in the direction of the scroll. The
    // remaining moves are measured from there, so the column is dragged by the whole `distance`.
    const Vec2 start = from + Vec2{0, direction * (Engine::kDragThreshold + 2)};
    const Vec2 end = start + Vec2{0, distance};
    _gesture.push_back({{InputEvent::Kind::PointerDown, from}});
    _gesture.push_back({{InputEvent::Kind::PointerMove, start}});
    constexpr int kMoves = 4;
    // Splits the way into equal parts: a distance of 100 is reached through 25, 50, 75 and 100,
    // one per frame.
    for (int i = 1; i <= kMoves; ++i) {
        _gesture.push_back({{InputEvent::Kind::PointerMove,
                             start + (end - start) * (static_cast<float>(i) / kMoves)}});
    }
    _gesture.push_back({{InputEvent::Kind::PointerUp, end}});
    _cooldown = kTapGap;
    // A scroll that does not bring the card within reach must not be tried forever.
    _waiting += static_cast<int32_t>(_gesture.size());
    return Reach::Scrolling;
}

void AutoPlayer::TapTarget(GameController& controller, ShipDie& die, EnemyData* best,
                           const std::function<EnemyData*()>& bestWithinReach,
                           const std::string& verb) {
    // A threat that took no notice of several taps (a blocker arrived meanwhile) is given up.
    constexpr int32_t kRefusedTaps = 4;
    const void* state = controller.GetInteractionState();
    // The count belongs to one pair of state and target. Four taps on the same card in the same
    // state are allowed; the next call drops the target and cancels the prompt.
    if (best && state == _tapState && best == _tapTarget && _sameTargetTaps >= kRefusedTaps) {
        best = nullptr;
    }
    if (!best) {
        CancelPrompt(controller, &die);
        return;
    }
    std::string name = _narrator ? _narrator->NameOf(*best) : std::string();
    switch (ReachCard(*best)) {
        case Reach::Tapped:
            // A different state or target starts the count again, so this tap becomes its first.
            if (state != _tapState || best != _tapTarget) _sameTargetTaps = 0;
            _tapState = state;
            _tapTarget = best;
            ++_sameTargetTaps;
            ++_tapsThisTurn;
            Say("  " + verb + " " + name);
            return;
        case Reach::Scrolling:
            if (_waiting <= kPatienceFrames) return;
            break;
        case Reach::Blocked:
            break;
    }
    // A card that is covered for a moment gets its full patience before another is chosen. This
    // call also counts the current frame.
    if (!OutOfPatience()) return;
    // Chosen only now, because which cards are within reach can change from frame to frame.
    EnemyData* other = bestWithinReach();
    std::string otherName = other && _narrator ? _narrator->NameOf(*other) : std::string();
    // The check before ReachCard keeps the fallback from starting a scroll of its own: the second
    // choice is tapped at once or the prompt is cancelled.
    if (other && IsCardTappable(*other) && ReachCard(*other) == Reach::Tapped) {
        ++_tapsThisTurn;
        Say("  " + verb + " " + otherName);
    } else {
        CancelPrompt(controller, &die);
    }
}

// Ends the wait as a tap does, but is not counted as one in the result.
void AutoPlayer::PressBack() {
    _engine.QueueInput({InputEvent::Kind::Back, {}});
    _cooldown = kTapGap;
    _waiting = 0;
    _settledSeen = false;
}

// With the wait at 0, the first 120 calls answer false and the 121st true. It does not reset the
// count, so it keeps answering true until a tap, a back press or OnAssign clears it.
bool AutoPlayer::OutOfPatience() {
    return ++_waiting > kPatienceFrames;
}

// The die is marked before the button is tried, so it stays skipped even if leaving the prompt
// takes many frames. A missing or covered button is waited for, then the back key is used; if the
// caller's patience has already run out, that happens in the same frame.
void AutoPlayer::CancelPrompt(GameController& controller, ShipDie* die) {
    if (die) _skipped.insert(die);
    SelectionPrompt* prompt = controller.CurrentSelectionPrompt();
    Node* cancel = prompt ? prompt->GetNode().Find(SelectionPrompt::kButtonCancelName) : nullptr;
    if (Tap(cancel)) {
        Say("  cancels the prompt");
    } else if (OutOfPatience()) {
        PressBack();
    }
}

std::string AutoPlayer::DescribeMove(const MovePlanner::Move& move) const {
    // Empty without a narrator, which saves the formatting when nobody receives the line.
    if (!_narrator || !move.die) return {};
    std::string line =
        fmt::format("{} ({}): {}", move.die->GetNode().Name(),
                    ShipDie::FaceName(move.die->GetFace()), MovePlanner::ActionName(move.action));
    if (move.action == Action::ChangeDie && move.dieToChange) {
        line += fmt::format(" {} to {}", move.dieToChange->GetNode().Name(),
                            ShipDie::FaceName(move.newFace));
    }
    return line;
}

// --- Decisions ----------------------------------------------------------------------------

void AutoPlayer::Decide(GameController& controller) {
    PopupController* popups = controller.GetPopupController();
    // An open popup is answered before the phase or state is looked at, whatever lies beneath it.
    if (Behaviour* top = popups ? popups->TopPopup() : nullptr) {
        OnPopup(controller, *top);
        return;
    }
    switch (controller.Phase()) {
        case GameController::PhaseState::PlayerRoll: {
            InteractButton* button = controller.diceArea()->GetInteractButton();
            if (button && Tap(button->Button())) Say("taps roll");
            return;
        }
        case GameController::PhaseState::PlayerAssign:
            break;
        case GameController::PhaseState::PlayerRolling:
        case GameController::PhaseState::Enemy:
            return;
    }
    IGameInteractionState* state = controller.GetInteractionState();
    // The first matching type wins, with the plain assign state tried last. A null or unlisted
    // state matches none of them, and the frame passes without input.
    if (dynamic_cast<GameInteractionStateDamageEnemy*>(state)) {
        OnDamage(controller);
    } else if (dynamic_cast<GameInteractionStateStasisBeam*>(state)) {
        OnStasis(controller);
    } else if (dynamic_cast<GameInteractionStateAssignToMission*>(state)) {
        OnMission(controller);
    } else if (dynamic_cast<GameInteractionStateChangeDie*>(state)) {
        OnChangeDie(controller);
    } else if (dynamic_cast<GameInteractionStateAssign*>(state)) {
        OnAssign(controller);
    }
}

void AutoPlayer::OnPopup(GameController& controller, Behaviour& popup) {
    if (auto* selector = dynamic_cast<DieActionSelector*>(&popup)) {
        OnActionPopup(controller, *selector);
    } else if (auto* faces = dynamic_cast<DieFaceSelector*>(&popup)) {
        OnFacePopup(controller, *faces);
    } else if (dynamic_cast<PopupYesNo*>(&popup)) {
        // Only the end of the turn is ever meant to be confirmed.
        bool agree = _move.action == Action::EndTurn;
        Node* yes = popup.GetNode().Find(PopupYesNo::kButtonYesName);
        Node* no = popup.GetNode().Find(PopupYesNo::kButtonNoName);
        Node* answer = agree && yes ? yes : no;
        if (Tap(answer)) {
            Say(answer == yes ? "  confirms" : "  declines");
        } else if (OutOfPatience()) {
            PressBack();
        }
    } else if (!dynamic_cast<PopupGameResult*>(&popup)) {
        // Anything else (a pause menu) is closed with the back key.
        PressBack();
    }
}

void AutoPlayer::OnActionPopup(GameController& controller, DieActionSelector& selector) {
    ShipDie* die = selector.GetShipDie();
    if (!die) {
        PressBack();
        return;
    }
    auto rowFor = [&selector](Action action) -> DieAction* {
        const char* tid = MovePlanner::RowTid(action);
        if (!tid) return nullptr;
        for (DieAction* row : selector.ActionSelectors()) {
            if (row->tid == tid) return row;
        }
        return nullptr;
    };
    auto available = [&rowFor](Action action) {
        DieAction* row = rowFor(action);
        return row && row->available;
    };
    MovePlanner::Move move;
    // The move planned when the die was tapped is kept if this popup is for that die and still
    // offers the row. Otherwise the planner chooses again among the rows on offer.
    if (_move.die == die && available(_move.action)) {
        move = _move;
    } else {
        move = MovePlanner(controller).BestMoveForDie(*die, available);
    }
    if (move.action == Action::None) {
        // Nothing the popup offers is worth doing: close it and leave the die.
        _skipped.insert(die);
        PressBack();
        return;
    }
    // Stored before the tap because the face popup and the target prompts read the target, the die
    // to change and the new face from it.
    _move = move;
    // The row must exist here: a kept move has passed `available`, and the planner was given the
    // same test.
    if (Tap(&rowFor(move.action)->GetNode())) {
        ++_tapsThisTurn;
        Say(DescribeMove(move));
        // A reroll gives the skipped dice another chance.
        if (move.action == Action::Reroll) _skipped.clear();
    } else if (OutOfPatience()) {
        _skipped.insert(die);
        PressBack();
    }
}

void AutoPlayer::OnFacePopup(GameController& controller, DieFaceSelector& selector) {
    ShipDie* target = selector.DieToChange();
    ShipDie::Face face = ShipDie::Face::None;
    // The planned face is used only for the very die it was planned for; for another one the
    // planner picks a face now.
    if (target && _move.action == Action::ChangeDie && _move.dieToChange == target) {
        face = _move.newFace;
    } else if (target) {
        face = MovePlanner(controller).ChooseNewFace(*target);
    }
    Node* choice =
        face == ShipDie::Face::None ? nullptr : selector.GetNode().Find(ShipDie::FaceName(face));
    // A face that is there but covered is waited for, while a missing one closes the popup at
    // once, as waiting would not bring it.
    if (Tap(choice)) {
        ++_tapsThisTurn;
        Say(fmt::format("  picks the face {}", ShipDie::FaceName(face)));
    } else if (!choice || OutOfPatience()) {
        PressBack();
    }
}

void AutoPlayer::OnAssign(GameController& controller) {
    if (controller.IsResolvingScanners()) return;  // no die can be tapped meanwhile
    MovePlanner::Move move;
    // Bounds a turn in which taps succeed but change nothing: patience never runs out then, since
    // each tap resets the wait.
    if (_tapsThisTurn >= kMaxTapsPerTurn) {
        move.action = Action::EndTurn;
    } else {
        move = MovePlanner(controller).ChooseMove(_skipped);
    }
    _move = move;
    if (move.action == Action::EndTurn) {
        InteractButton* button = controller.diceArea()->GetInteractButton();
        if (button && Tap(button->Button())) Say("taps end turn");
        return;
    }
    // Any move other than EndTurn must carry a die, as it is used here without a check.
    if (Tap(move.die->ButtonNode())) {
        ++_tapsThisTurn;
    } else if (OutOfPatience()) {
        _skipped.insert(move.die);
        // Clears the wait so that the next die chosen gets its own full patience instead of being
        // skipped on its first failed frame.
        _waiting = 0;
    }
}

void AutoPlayer::OnDamage(GameController& controller) {
    // Decide has just matched this type on the same state, so the cast cannot give null. The other
    // prompt handlers rely on the same order.
    auto* state = dynamic_cast<GameInteractionStateDamageEnemy*>(controller.GetInteractionState());
    ShipDie& die = state->Die();
    const bool focus =
        Services::Of(_engine).settings.GetValueBool(GameSettings::Setting::FocusDamage);
    const int32_t remaining = state->RemainingDamage();
    MovePlanner planner(controller);
    // Chosen afresh in each decision from the damage still left. The first choice may be scrolled
    // out of view; the fallback below accepts only cards that can be tapped now.
    EnemyData* best = planner.ChooseDamageTarget(die, remaining, focus, &IsCardTarget);
    // With 3 damage left the line reads "fires 3 at" when damage is focused and "fires 1 at" when
    // it is not.
    TapTarget(
        controller, die, best,
        [&] {
            return planner.ChooseDamageTarget(
                die, remaining, focus, [this](const EnemyData& e) { return IsCardTappable(e); });
        },
        fmt::format("fires {} at", focus ? remaining : 1));
}

void AutoPlayer::OnStasis(GameController& controller) {
    auto* state = dynamic_cast<GameInteractionStateStasisBeam*>(controller.GetInteractionState());
    ShipDie& die = state->Die();
    MovePlanner planner(controller);
    EnemyData* best = nullptr;
    // The planned target is kept while it is still valid. IsOnBoard must come before the calls on
    // `_move.target`, which would otherwise read through a pointer to a threat that may be gone.
    if (_move.die == &die && IsOnBoard(*controller.threatArea(), _move.target) &&
        _move.target->CanBeStasisBeamed() && IsCardTarget(*_move.target)) {
        best = _move.target;
    } else {
        best = planner.ChooseStasisTarget(&IsCardTarget);
    }
    TapTarget(
        controller, die, best,
        [&] {
            return planner.ChooseStasisTarget(
                [this](const EnemyData& e) { return IsCardTappable(e); });
        },
        "beams");
}

void AutoPlayer::OnMission(GameController& controller) {
    auto* state =
        dynamic_cast<GameInteractionStateAssignToMission*>(controller.GetInteractionState());
    ShipDie& die = state->Die();
    MovePlanner planner(controller);
    EnemyData* best = nullptr;
    // Same order of checks as for the beam, but the mission must also still accept the face this
    // die shows.
    if (_move.die == &die && IsOnBoard(*controller.threatArea(), _move.target) &&
        _move.target->CanBeAssignedToMission(die.GetFace()) && IsCardTarget(*_move.target)) {
        best = _move.target;
    } else {
        best = planner.ChooseMissionTarget(die, &IsCardTarget);
    }
    TapTarget(
        controller, die, best,
        [&] {
            return planner.ChooseMissionTarget(
                die, [this](const EnemyData& e) { return IsCardTappable(e); });
        },
        "sends it on the mission of");
}

void AutoPlayer::OnChangeDie(GameController& controller) {
    auto* state = dynamic_cast<GameInteractionStateChangeDie*>(controller.GetInteractionState());
    ShipDie& commander = state->DieUsed();
    // The die to change is known only if this prompt came from the planned move of this commander;
    // otherwise the prompt is cancelled and the commander skipped.
    ShipDie* target =
        _move.action == Action::ChangeDie && _move.die == &commander ? _move.dieToChange : nullptr;
    if (!target || !target->IsPendingAssign()) {
        CancelPrompt(controller, &commander);
        return;
    }
    if (Tap(target->ButtonNode())) {
        ++_tapsThisTurn;
    } else if (OutOfPatience()) {
        // Patience is already spent here, so if the cancel button cannot be tapped either, the
        // back key follows in the same frame.
        CancelPrompt(controller, &commander);
    }
}
