#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "autoplay/MovePlanner.h"
#include "platform/InputEvent.h"

class Behaviour;
class DieActionSelector;
class DieFaceSelector;
class EnemyData;
class Engine;
class GameController;
class GameNarrator;
class Node;
class ShipDie;

// The built-in player: plays the game scene running on an engine to its result popup the way
// a person does. It reads the game objects to judge (MovePlanner) and acts only by taps on
// what a finger could reach (the topmost interactable object under the centre of the named
// object, through the engine's hit test) and by the back key: dice, die action rows, threat
// cards, the face selector, confirmations, the cancel of a prompt, the interact button.
//     AutoPlayer player(engine, {});
//     AutoPlayer::Result result = player.Play();
// A chosen tap that cannot be made is replaced by another; a game that makes no progress, or
// runs past its frame limit, ends as Stuck with the reason.
class AutoPlayer {
public:
    enum class Outcome : int32_t {
        Running = 0,
        Victory,
        HullDestroyed,
        CrewBlocked,
        OtherDefeat,
        Stuck,
    };

    struct Options {
        float step = 1.0f / 60.0f;
        // At most this many frames per game (an hour of play by default).
        uint64_t frameLimit = 60ull * 60ull * 60ull;
        // Seconds of play without any progress (no tap, no change of phase or state) after
        // which the game counts as stuck.
        float stallSeconds = 120.0f;
        // Receives one line per event when set.
        std::function<void(const std::string&)> narrate;
        // When set, the player makes a move only once this answers true (the views have come
        // to rest), and calls `onSettled` just before; a check of the screen goes there.
        std::function<bool()> isSettled;
        std::function<void()> onSettled;
    };

    struct Result {
        Outcome outcome = Outcome::Running;
        int32_t score = 0;
        int32_t rounds = 0;
        uint64_t frames = 0;
        double gameSeconds = 0;
        int32_t taps = 0;
        std::string stuckReason;
    };

    AutoPlayer(Engine& engine, Options options);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    // One frame: looks at the game, makes at most one tap, and ticks the engine once.
    Outcome Step();
    // Steps until the result popup is shown or the game is stuck.
    Result Play();

    static const char* OutcomeName(Outcome outcome);

private:
    GameController* Controller() const;
    void Decide(GameController& controller);
    // Whether the player may move now; calls the settled check's observer when it may.
    bool Settled(GameController& controller);
    void OnPopup(GameController& controller, Behaviour& popup);
    void OnActionPopup(GameController& controller, DieActionSelector& selector);
    void OnFacePopup(GameController& controller, DieFaceSelector& selector);
    void OnAssign(GameController& controller);
    void OnDamage(GameController& controller);
    void OnStasis(GameController& controller);
    void OnMission(GameController& controller);
    void OnChangeDie(GameController& controller);
    // Taps the centre of `node` when a finger would reach its button there; false otherwise.
    bool Tap(Node* node);
    bool IsTappable(Node* node) const;
    bool IsCardTappable(const EnemyData& threat) const;
    // Whether the game made the card a target of the current prompt (its button interactable),
    // wherever it is in the column.
    static bool IsCardTarget(const EnemyData& threat);
    // Taps the card of `threat`; a card outside the column's window is first scrolled into
    // view by a drag on the column, as a finger would.
    enum class Reach : int32_t { Tapped, Scrolling, Blocked };
    Reach ReachCard(const EnemyData& threat);
    // Taps the chosen target (`best`, chosen among the cards that are targets) or, when it stays
    // out of reach, the best one within reach; cancels the prompt when there is none.
    void TapTarget(GameController& controller, ShipDie& die, EnemyData* best,
                   const std::function<EnemyData*()>& bestWithinReach, const std::string& verb);
    void PressBack();
    // Leaves a targeting prompt by its cancel button; the die is left alone this turn.
    void CancelPrompt(GameController& controller, ShipDie* die);
    // Counts a frame in which the wanted tap could not be made; past the patience the
    // fallback runs.
    bool OutOfPatience();
    void Finish(GameController& controller);
    void Say(const std::string& line);
    std::string DescribeMove(const MovePlanner::Move& move) const;
    std::string Situation(GameController& controller) const;

    Engine& _engine;
    Options _options;
    Node* _root = nullptr;
    GameController* _controller = nullptr;
    std::unique_ptr<GameNarrator> _narrator;
    Result _result;
    MovePlanner::Move _move;
    std::set<const ShipDie*> _skipped;
    // Taps on one target in one targeting state: a target that keeps refusing is given up.
    const void* _tapState = nullptr;
    const EnemyData* _tapTarget = nullptr;
    int32_t _sameTargetTaps = 0;
    // The input of a gesture that spans frames (a drag), one entry per frame.
    std::deque<std::vector<InputEvent>> _gesture;
    int32_t _cooldown = 0;
    bool _settledSeen = false;
    int32_t _waiting = 0;
    int32_t _tapsThisTurn = 0;
    uint64_t _lastProgressFrame = 0;
    // What counts as progress when it changes: the phase, the interaction state, the number
    // of popups open and the round.
    struct Progress {
        int phase = -1;
        const void* state = nullptr;
        int32_t popups = -1;
        int32_t round = -1;
        friend bool operator==(const Progress&, const Progress&) = default;
    };
    Progress _lastProgress;
};
