#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Math.h"

class GameRuntime;
class Node;
class RecordingAudioOutput;

// Runs a headless script, one command a line:
//   seed N | set SETTING VALUE | scene NAME | step DT | tick SECONDS | tap NAME |
//   drag NAME TARGET[/ZONE] | back | wait-until NAME [TIMEOUT] | dump | screenshot FILE.png |
//   expect KEY VALUE | # comment
// plus the fixture commands that scenes register. Input goes through the same hit test as a
// finger. The first failing line stops the script with its line number and reason.
// When the game quits (the back key on the main menu) the script ends there, successfully if
// nothing but comments follow; commands after it fail the script, since they would not run.
// A scene change to a scene that does not exist fails the line that caused it.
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
    // The scene the game asked for that does not exist, until a line reports it.
    std::string _unknownScene;
};
