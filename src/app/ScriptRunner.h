#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

class GameRuntime;
class Node;
class RecordingAudioOutput;

// Runs a headless script, one command a line ("# ..." is a comment). Each command, with an
// example:
//   seed N                   seed 11              the random generators' seed
//   set SETTING VALUE        set Difficulty 0     a setting (a whole number, a difficulty name,
//                                                 or a language code for Language)
//   scene NAME               scene Scenes/MainScenePhone   loads a scene now
//   step DT                  step 0.02            the frame step (0.001 to 1 s)
//   tick SECONDS             tick 1.5             runs the game for this long
//   tap NAME[#K]             tap InteractButton   a finger's tap on the centre of the object;
//                                                 a row outside its list's view is scrolled to
//                                                 first; #K is the K-th of that name, from 1
//                            tap tid.enemy.corsair#2
//   expect-refused tap NAME  expect-refused tap InteractButton   the tap would not reach
//                                                 the button (covered, or not interactable);
//                                                 nothing is tapped and the script goes on
//   scroll NAME DY           scroll CustomGameScrollViewContent -300   a finger on the list
//                                                 holding NAME moves DY (up when negative)
//   tap-background           tap-background       a tap on the top popup's dimmed background
//   drag NAME TARGET[/ZONE]  drag ShipDie02 tid.enemy.bomber/DropZoneDamage   a drag
//   hover NAME               hover InteractButton a mouse resting on the object's centre
//   press NAME / release     press InteractButton a finger held down on it, then lifted
//   back                     back                 the back key
//   key KEY                  key down             a keyboard shortcut, as the window's keys
//                                                 give it: interact (Space, Enter), 1 to 6,
//                                                 undo (Ctrl+Z), up, down (the arrows, Tab),
//                                                 help (F1, ?)
//   wheel NAME DY            wheel QuickReferenceScroll 120   the mouse wheel over the centre
//                                                 of NAME, DY layout units (up when negative)
//   wait-until NAME [S]      wait-until InteractButton 5   until the object is there (and,
//                                                 for a button, tappable); 10 s by default
//   dump                     dump                 the state as one JSON line on stdout
//   screenshot FILE.png      screenshot board.png (with the front end only)
//   expect KEY VALUE         expect threats.0.health 1   a dotted path into the dump; VALUE is
//                                                 JSON, or bare words compared as text
// The fixture commands that scenes register (ScriptFixtures: the game scene's dice, hull,
// shields, threats, round, statistics and achievements; ThreatFixtures: deck, board and
// threat die):
//   die DIE FACE STATE       die ShipDie01 Tactical None     (a "Mission" state made here is
//                                                 held by no threat: use `mission`)
//   hull N / shield N        hull 3 / shield 0
//   shields-online 0|1       shields-online 0
//   next-faces FACE ...      next-faces Scanner Scanner    the next crew rolls
//   deck THREAT ...          deck EnemyShipData:tid.enemy.corsair:2:2:4,5
//                                                 given before the first placement, it is the
//                                                 whole deck and the starting threats are dealt
//                                                 from its front; later it replaces what is
//                                                 left to deal
//   board THREAT ...         board EnemyShipData:tid.enemy.corsair:1/3:2:4   placed at once
//                                                 and counted in the threat total
//   threat-faces N ...       threat-faces 1 6     the next threat-die results
//   threat K stasis          threat 0 stasis      the threat at board position K in stasis
//   mission DIE K            mission ShipDie01 1  the die (in the pool, showing a face the
//                                                 mission takes) on the mission of threat K
//   round N                  round 12             the round number
//   stat NAME N              stat DamageTaken 4   one of the game statistics of `dump`
//   achievement NAME N       achievement Defeated10Threats 9   an achievement's count
// Input goes through the same hit test as a finger. The first failing line stops the script
// with its file and line number, the reason, the command and the main facts of the state.
// When the game quits (the back key on the main menu) the script ends there, successfully if
// nothing but comments follow; commands after it fail the script, since they would not run.
// A scene change to a scene that does not exist fails the line that caused it.
// `dump` shows, besides the scene, time and settings: the best score and, once a game ended,
// `result` (victory and reason: threatsDefeated, crewBlocked, shipDestroyed), `score` and the
// result popup's texts (`resultPopup`); `achievements` (progress, target, complete) and the
// banners on screen (`notifications`); the open question (`question.key`, `question.text`);
// each threat's `tappable`, `rect` and card `button` name; the counters' texts (`counters`);
// the tutorial's current step (`tutorialStep`, from 1; 0 when none runs) and the key of the
// message it shows (`tutorialMessage`, null when no box is open);
// and in a game, what its views show, read from them (`shown`): the bars' pips as "1" lit,
// "0" dark, "-" off screen (`expect shown.shield.pips 1100`), the shield row's offline label
// (`shown.shield.offlineLabel`), the section counters' texts (`shown.sections.Tactical x1`),
// each die's visible face pictures and state marker (`shown.dice.0.faces`) and each card's
// title, visible hit points and stasis marker (`shown.cards.0.health`).
class ScriptRunner {
public:
    // A command receives its arguments and answers an error text, or empty text on success.
    using Command = std::function<std::string(const std::vector<std::string>& args)>;

    ScriptRunner(GameRuntime& runtime, std::ostream& out, std::ostream& err);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    void RegisterCommand(const std::string& name, Command command);
    // The audio backend whose requests `dump` lists under "sounds" (optional).
    void SetSoundRecorder(RecordingAudioOutput* recorder) { _recorder = recorder; }
    void SetScreenshotHandler(std::function<std::string(const std::string& file)> handler) {
        _screenshot = std::move(handler);
    }

    // Runs the whole script; returns the process exit status (0 on success, 1 on failure).
    int Run(std::istream& script, const std::string& scriptName);
    // Runs one line; answers an error text or empty text.
    std::string RunLine(const std::string& line);

    // Advances the game by `seconds` in fixed steps.
    void Advance(float seconds);
    // Besides what the class comment lists, each threat's `target` (accepts or refuses the
    // aiming die, null while none aims) and the difficulty among the `counters`.
    nlohmann::json Dump();
    float Step() const { return _step; }
    bool QuitRequested() const { return _quit; }

private:
    // NAME or NAME#K (the K-th object of that name, from 1); null with `error` set.
    Node* FindTarget(const std::string& spec, std::string& error);
    // Scrolls the object into its scroll view, then checks that a tap at its centre reaches
    // its button: the point to tap, or the reason the tap is refused.
    std::string PrepareTap(const std::string& spec, Vec2& point);
    std::string ScrollIntoView(Node& node, const std::string& spec);
    // A finger pressed at `from`, moved to `to` and lifted; an error when no drag began.
    std::string DragFinger(Vec2 from, Vec2 to);
    void TapAt(Vec2 point);
    std::string Tap(const std::string& name);
    std::string ExpectRefusedTap(const std::string& spec);
    std::string ScrollBy(const std::string& spec, float dy);
    std::string TapBackground();
    std::string Drag(const std::string& name, const std::string& target);
    std::string WaitUntil(const std::string& name, float timeout);
    std::string Expect(const std::string& key, const std::string& value);
    bool IsTappable(const std::string& name);
    // The main facts of the state, for the message of a failing line.
    std::string StateSummary();

    GameRuntime& _runtime;
    std::ostream& _out;
    std::ostream& _err;
    std::map<std::string, Command> _commands;
    RecordingAudioOutput* _recorder = nullptr;
    std::vector<std::string> _soundsSinceDump;
    // The last drag: its die, target, whether it started and the zones it opened; shown by
    // the next dump (and `expect lastDrag.zones ...`).
    nlohmann::json _lastDrag;
    std::function<std::string(const std::string&)> _screenshot;
    float _step = 1.0f / 60.0f;
    bool _quit = false;
    // Where a `press` holds the pointer down, until `release`.
    std::optional<Vec2> _held;
    // The scene the game asked for that does not exist, until a line reports it.
    std::string _unknownScene;
};
