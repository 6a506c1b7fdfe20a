/*
 * Plays a text script against a running game, one command per line, and stops at the first line
 * that fails. Every line goes through one dispatcher whose handlers return an empty string for
 * success or a message, which the loop prints with the line number, the command and a state
 * summary before giving exit code 1. Input commands look up a node by name, queue pointer or key
 * events and then advance the engine, so the frame step set by the script governs them too. Sounds
 * and the last drag pile up in members until a dump takes them, while expectations read them and
 * leave them there.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <utility>

#include "persistence/GameSettings.h"
#include "platform/RecordingAudioOutput.h"
#include "platform/SeededRandom.h"
#include "scenes/GameRuntime.h"
#include "scenes/GameScene.h"
#include "scenes/ScriptFixtures.h"
#include "scenes/StateDump.h"
#include "services/Services.h"
#include "ui/PopupController.h"

namespace {

// The longest stretch of game time one command may run, and the smallest frame step: together
// they keep a command's frame count within reach.
constexpr float kMaxSeconds = 36000.0f;
// With these limits the worst case is 36000 s at 0.001 s a frame, or 36 million ticks for one
// command.
constexpr float kMinStep = 0.001f;
constexpr float kMaxStep = 1.0f;

// Splits on any whitespace and never yields an empty word, so callers may read words[0][0] once
// they know the list is not empty. A carriage return counts as whitespace here.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// The whole text must be a number: for "1.5s" three of four characters are used, so it is refused.
// The finite test matters because stof accepts "nan", and NaN would slip through range checks
// written as `x < min || x > max`. On false, `out` may already have been overwritten.
bool ParseFloat(const std::string& text, float& out) {
    try {
        size_t used = 0;
        out = std::stof(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Empty text and numbers too large for long long make stoll throw, which ends here as false;
// trailing characters, as in "3x", are refused by the length test.
bool ParseInt(const std::string& text, long long& out) {
    try {
        size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// The text after the first `skip` words of `line`, without surrounding blanks.
std::string TextAfterWords(const std::string& line, size_t skip) {
    const char* blanks = " \t";
    size_t at = line.find_first_not_of(blanks);
    // Each pass jumps to the end of the current word and then to the start of the next. For
    // "expect hull 7 " with skip 2, `at` goes 0, 7, 12 and the result is "7". Blanks inside the
    // remaining text are kept, which is what lets a value hold several words.
    for (size_t i = 0; i < skip && at != std::string::npos; ++i) {
        at = line.find_first_of(blanks, at);
        // When the last word has no blank after it, the search restarts from the end of the line,
        // finds nothing, and the loop ends with an empty result.
        at = line.find_first_not_of(blanks, at == std::string::npos ? line.size() : at);
    }
    if (at == std::string::npos) return {};
    size_t end = line.find_last_not_of(blanks);
    return line.substr(at, end + 1 - at);
}

// JSON text of a value; text that is not valid UTF-8 (a setting a script set) shows
// replacement characters instead of ending the script with an error.
std::string JsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Follows a dotted path ("dice.0.face") into a JSON value.
const nlohmann::json* Lookup(const nlohmann::json& root, const std::string& path) {
    // The returned pointer points into `root`, so it is good for as long as that value lives and
    // stays unchanged.
    const nlohmann::json* node = &root;
    std::istringstream in(path);
    std::string part;
    // For "dice.0.face" the steps are the key "dice", element 0 of that array, then the key
    // "face". A dot always separates parts, so a key that itself contains a dot cannot be reached.
    while (std::getline(in, part, '.')) {
        if (node->is_object()) {
            auto it = node->find(part);
            if (it == node->end()) return nullptr;
            node = &*it;
        } else if (node->is_array()) {
            long long index = 0;
            // The bounds are tested first because indexing a const JSON array past its end is
            // undefined rather than an error.
            if (!ParseInt(part, index) || index < 0 || static_cast<size_t>(index) >= node->size()) {
                return nullptr;
            }
            node = &(*node)[static_cast<size_t>(index)];
        } else {
            // The path goes on although the value reached is a plain number, text or null.
            return nullptr;
        }
    }
    return node;
}

// Numbers match within 0.0001, since a float such as 0.1f widened to double is not the 0.1 read
// from the script. Everything else must be equal in type and content, so the text "3" does not
// match the number 3.
bool SameValue(const nlohmann::json& actual, const nlohmann::json& wanted) {
    if (actual.is_number() && wanted.is_number()) {
        return std::fabs(actual.get<double>() - wanted.get<double>()) < 1e-4;
    }
    return actual == wanted;
}

}  // namespace

ScriptRunner::ScriptRunner(GameRuntime& runtime, std::ostream& out, std::ostream& err)
    : _runtime(runtime), _out(out), _err(err) {
    // Each fixture becomes a command of the same name. The lambda holds its own copy of the
    // fixture but also keeps `this`, so the runner must stay at one address while its commands are
    // in use.
    for (auto& [name, fixture] : ScriptFixtures::All()) {
        RegisterCommand(name, [this, fixture = fixture](const std::vector<std::string>& args) {
            return fixture(_runtime.engine(), args);
        });
    }
    // The handler just notes the name; the line loop turns it into an error once the command
    // returns, so the report points at the script line that led there.
    _runtime.engine().SetUnknownSceneHandler(
        [this](const std::string& name) { _unknownScene = name; });
}

ScriptRunner::~ScriptRunner() {
    // The handler holds `this` while the runtime is merely referenced and can outlive the runner,
    // so it must be taken out here or it would be left with a dangling pointer.
    _runtime.engine().SetUnknownSceneHandler({});
}

// Registering a name again replaces the earlier command, including one made from a fixture.
void ScriptRunner::RegisterCommand(const std::string& name, Command command) {
    _commands[name] = std::move(command);
}

// Returns 0 when the script is played to its end, or when the game quits with no commands left;
// otherwise 1.
int ScriptRunner::Run(std::istream& script, const std::string& scriptName) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        std::string error = RunLine(line);
        // A message from the command itself takes precedence over the missing scene.
        if (error.empty() && !_unknownScene.empty()) {
            error = "the game asked for the scene " + _unknownScene + ", which does not exist";
        }
        if (!error.empty()) {
            _err << scriptName << ":" << number << ": " << error << "\n";
            _err << "  command: " << TextAfterWords(line, 0) << "\n";
            _err << "  state: " << StateSummary() << "\n";
            return 1;
        }
        // Tested after the error, so a command that fails and also ends the game is reported as a
        // failure.
        if (_quit) break;
    }
    if (!_quit) return 0;
    // The game quit: whatever the script still holds would not run.
    int quitLine = number;
    int left = 0;
    // Reads on from the same stream, so the count starts after the line that quit. Blank lines and
    // # comments do not count: a script may end the game and still have remarks below.
    while (std::getline(script, line)) {
        std::vector<std::string> words = SplitWords(line);
        if (!words.empty() && words[0][0] != '#') ++left;
    }
    if (left == 0) return 0;
    _err << scriptName << ":" << quitLine << ": the game quit here; " << left
         << " later command(s) cannot run\n";
    return 1;
}

// Builds a fresh state instead of calling Dump, which would use up the collected sounds and the
// last drag.
std::string ScriptRunner::StateSummary() {
    nlohmann::json state = StateDump::Build(_runtime.engine());
    nlohmann::json summary = nlohmann::json::object();
    for (const char* key : {"scene", "frame", "phase", "round", "hull", "shield", "gameEnded",
                            "interactButton", "interaction", "popups", "question"}) {
        // Without the test, operator[] would add the missing key as null, and the summary would
        // show fields that the current scene does not have.
        if (state.contains(key)) summary[key] = state[key];
    }
    if (state.contains("menu")) summary["menu"] = state["menu"];
    return JsonText(summary);
}

// Runs whole frames, rounding up: 0.25 s at a step of 0.1 gives 3. The small slack absorbs float
// error: 1 s at 0.01f divides to about 100.000002, which would otherwise round up to 101 frames.
// Zero seconds runs no frame, and a length of exactly one step runs one.
void ScriptRunner::Advance(float seconds) {
    Engine& engine = _runtime.engine();
    // In double: the frame count of a long stretch at a small step stays exact and in range.
    auto ticks = static_cast<int64_t>(std::ceil(static_cast<double>(seconds) / _step - 1e-4));
    for (int64_t i = 0; i < ticks && !_quit; ++i) {
        engine.Tick(_step);
        // An empty scene name is taken as the end of the game. The flag is never cleared here, so
        // later calls run no frames.
        if (engine.SceneName().empty()) _quit = true;
    }
}

// Takes what it reports: the sounds are emptied and the last drag is reset to null, so each
// appears in one dump and the next covers what happened since.
nlohmann::json ScriptRunner::Dump() {
    nlohmann::json out = StateDump::Build(_runtime.engine());
    if (_recorder) {
        for (auto& n : _recorder->TakePlayedNames()) _soundsSinceDump.push_back(n);
    }
    out["sounds"] = _soundsSinceDump;
    _soundsSinceDump.clear();
    if (!_lastDrag.is_null()) out["lastDrag"] = std::exchange(_lastDrag, nullptr);
    return out;
}

std::string ScriptRunner::RunLine(const std::string& rawLine) {
    std::string line = rawLine;
    // A script with CRLF line ends leaves the carriage return on the line. Word splitting drops
    // it, but TextAfterWords trims spaces and tabs alone, so values of `set` and `expect` would
    // carry it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words = SplitWords(line);
    if (words.empty() || words[0][0] == '#') return {};
    const std::string& cmd = words[0];
    std::vector<std::string> args(words.begin() + 1, words.end());
    Engine& engine = _runtime.engine();
    // Gives an empty string when the count fits, else a message such as "'wait-until' takes 1 to 2
    // argument(s)".
    auto arity = [&](size_t min, size_t max) -> std::string {
        if (args.size() < min || args.size() > max) {
            return "'" + cmd + "' takes " +
                   (min == max ? std::to_string(min)
                               : std::to_string(min) + " to " + std::to_string(max)) +
                   " argument(s)";
        }
        return {};
    };

    if (cmd == "seed") {
        if (auto e = arity(1, 1); !e.empty()) return e;
        long long seed = 0;
        // The range is checked in the wide type, because the casts below would silently wrap a
        // larger or negative number.
        if (!ParseInt(args[0], seed) || seed < 0 || seed > UINT32_MAX) {
            return "seed needs a whole number from 0 to " + std::to_string(UINT32_MAX);
        }
        engine.GetPlatform().random.InitState(static_cast<uint32_t>(seed));
        // Both generators follow from the one seed, so a script can be repeated; the XOR makes the
        // second start from a different value than the first for any seed.
        engine.GetPlatform().clockRandom.InitState(static_cast<uint32_t>(seed) ^ 0x9E3779B9u);
        return {};
    }
    if (cmd == "set") {
        // There is no upper limit on words: the value is the rest of the line, blanks included.
        if (args.size() < 2) return "'set' takes a setting and a value";
        GameSettings::Setting setting;
        if (!GameSettings::FromName(args[0], setting)) return "unknown setting " + args[0];
        GameSettings& settings = _runtime.services().settings;
        std::string value = TextAfterWords(line, 2);
        if (setting == GameSettings::Setting::Language) {
            // As the language popup does: the texts on screen change at once. A code that is
            // not shipped is stored as it is, so a script can test the fallback at the next
            // start.
            if (!_runtime.services().Localization().ChangeLanguage(_runtime.engine(), value)) {
                settings.SetValue(setting, value);
            }
            return {};
        }
        long long number = 0;
        GameSettings::Difficulty difficulty;
        // A number is tried first for any setting; a name is accepted for the difficulty alone.
        // The value is compared with the int32 limits before narrowing, so 3000000000 is refused
        // instead of wrapping.
        if (ParseInt(value, number)) {
            if (number < std::numeric_limits<int32_t>::min() ||
                number > std::numeric_limits<int32_t>::max()) {
                return "setting " + args[0] + ": " + value + " is out of range";
            }
            settings.SetValue(setting, static_cast<int32_t>(number));
        } else if (setting == GameSettings::Setting::Difficulty &&
                   GameSettings::DifficultyFromName(value, difficulty)) {
            settings.SetDifficulty(difficulty);
        } else {
            return "setting " + args[0] + " takes a whole number";
        }
        return {};
    }
    if (cmd == "scene") {
        if (auto e = arity(1, 1); !e.empty()) return e;
        if (!engine.HasScene(args[0])) return "unknown scene " + args[0];
        // No frame runs here; that is left to the next command that advances time.
        engine.LoadSceneNow(args[0]);
        return {};
    }
    if (cmd == "step") {
        if (auto e = arity(1, 1); !e.empty()) return e;
        float dt = 0;
        if (!ParseFloat(args[0], dt) || dt < kMinStep || dt > kMaxStep) {
            return "step needs seconds from 0.001 to 1";
        }
        // Applies from the next command on: it is the length of the frames run by `tick` and
        // `wait-until` and of the single frame that follows each input event.
        _step = dt;
        return {};
    }
    if (cmd == "tick") {
        if (auto e = arity(1, 1); !e.empty()) return e;
        float seconds = 0;
        if (!ParseFloat(args[0], seconds) || seconds < 0 || seconds > kMaxSeconds) {
            return "tick needs seconds from 0 to 36000";
        }
        Advance(seconds);
        return {};
    }
    if (cmd == "tap") {
        if (auto e = arity(1, 1); !e.empty()) return e;
        return Tap(args[0]);
    }
    if (cmd == "expect-refused") {
        if (args.size() != 2 || args[0] != "tap") return "'expect-refused' takes 'tap NAME'";
        return ExpectRefusedTap(args[1]);
    }
    if (cmd == "scroll") {
        if (auto e = arity(2, 2); !e.empty()) return e;
        float dy = 0;
        if (!ParseFloat(args[1], dy) || std::fabs(dy) > 10000.0f) {
            return "scroll needs a distance from -10000 to 10000";
        }
        return ScrollBy(args[0], dy);
    }
    if (cmd == "hover" || cmd == "press") {
        // A mouse resting on the object, or a finger held down on it (lifted by the next
        // tap, drag or `release`), for the look of hovered and pressed buttons.
        if (auto e = arity(1, 1); !e.empty()) return e;
        std::string error;
        Node* node = FindTarget(args[0], error);
        if (!node) return error;
        // The centre is used as it stands: unlike `tap`, nothing scrolls the object into view or
        // checks whether something covers it.
        const Vec2 centre = node->WorldRect().Center();
        engine.QueueInput(
            {cmd == "hover" ? InputEvent::Kind::PointerHover : InputEvent::Kind::PointerDown,
             centre});
        // Keeps the point and not the node, so `release` lifts the finger where it went down even
        // if the object has moved. A hover leaves an earlier press in place.
        _held = cmd == "press" ? std::optional<Vec2>(centre) : _held;
        Advance(_step);
        return {};
    }
    if (cmd == "release") {
        if (auto e = arity(0, 0); !e.empty()) return e;
        if (!_held) return "release needs a press first";
        engine.QueueInput({InputEvent::Kind::PointerUp, *_held});
        _held.reset();
        Advance(_step);
        return {};
    }
    if (cmd == "tap-background") {
        if (auto e = arity(0, 0); !e.empty()) return e;
        return TapBackground();
    }
    if (cmd == "drag") {
        if (auto e = arity(2, 2); !e.empty()) return e;
        return Drag(args[0], args[1]);
    }
    if (cmd == "back") {
        if (auto e = arity(0, 0); !e.empty()) return e;
        engine.QueueInput({InputEvent::Kind::Back, {}});
        Advance(_step);
        return {};
    }
    if (cmd == "key") {
        if (auto e = arity(1, 1); !e.empty()) return e;
        using S = InputEvent::Shortcut;
        // The second value is the die index for PickDie, counted from 0 while the keys count from
        // 1, so key "3" picks index 2; -1 stands for shortcuts without a die.
        static const std::map<std::string, std::pair<S, int>> kKeys = {
            {"interact", {S::Interact, -1}}, {"undo", {S::Undo, -1}},
            {"up", {S::FocusPrevious, -1}},  {"down", {S::FocusNext, -1}},
            {"help", {S::Help, -1}},         {"1", {S::PickDie, 0}},
            {"2", {S::PickDie, 1}},          {"3", {S::PickDie, 2}},
            {"4", {S::PickDie, 3}},          {"5", {S::PickDie, 4}},
            {"6", {S::PickDie, 5}}};
        auto key = kKeys.find(args[0]);
        if (key == kKeys.end()) return "key: \"" + args[0] + "\" is none of the game's keys";
        InputEvent event{InputEvent::Kind::Shortcut, {}};
        event.shortcut = key->second.first;
        event.dieIndex = key->second.second;
        engine.QueueInput(event);
        Advance(_step);
        return {};
    }
    if (cmd == "wheel") {
        if (auto e = arity(2, 2); !e.empty()) return e;
        float dy = 0;
        if (!ParseFloat(args[1], dy) || std::fabs(dy) > 10000.0f) {
            return "wheel needs a distance from -10000 to 10000";
        }
        std::string error;
        Node* node = FindTarget(args[0], error);
        if (!node) return "wheel " + args[0] + ": " + error;
        InputEvent event{InputEvent::Kind::Wheel, node->WorldRect().Center()};
        event.scrollDelta = dy;
        engine.QueueInput(event);
        Advance(_step);
        return {};
    }
    if (cmd == "wait-until") {
        if (auto e = arity(1, 2); !e.empty()) return e;
        // Seconds of game time, used when the script names no timeout.
        float timeout = 10.0f;
        if (args.size() == 2 &&
            (!ParseFloat(args[1], timeout) || timeout < 0 || timeout > kMaxSeconds)) {
            return "wait-until needs a timeout from 0 to 36000 seconds";
        }
        return WaitUntil(args[0], timeout);
    }
    if (cmd == "dump") {
        if (auto e = arity(0, 0); !e.empty()) return e;
        _out << JsonText(Dump()) << "\n";
        // Flushed at once, so a program reading through a pipe gets the dump before the next
        // command runs.
        _out.flush();
        return {};
    }
    if (cmd == "screenshot") {
        if (auto e = arity(1, 1); !e.empty()) return e;
        if (!_screenshot) return "screenshots need the front end";
        return _screenshot(args[0]);
    }
    if (cmd == "expect") {
        if (args.size() < 2) return "'expect' takes a key and a value";
        // The value is the rest of the line, so it may be text with blanks or JSON.
        return Expect(args[0], TextAfterWords(line, 2));
    }
    // Looked up after the built-in commands, so a registered command with the name of a built-in
    // one is never reached.
    auto it = _commands.find(cmd);
    if (it != _commands.end()) return it->second(args);
    return "unknown command '" + cmd + "'";
}

// The name may belong to a label inside a button: the nearest ancestor with a button counts, and a
// tap at the centre of the named node has to land on it. Nothing is scrolled, so this changes no
// state and a button outside its list's view can come out as false.
bool ScriptRunner::IsTappable(const std::string& name) {
    Engine& engine = _runtime.engine();
    std::string error;
    Node* node = FindTarget(name, error);
    if (!node) return false;
    Node* button = node;
    while (button && !button->button) button = button->Parent();
    if (!button) return false;
    return engine.TapTarget(node->WorldRect().Center()) == button;
}

namespace {
// NAME or NAME#K: the K-th (from 1) active object of that name in the scene's order.
Node* FindNth(Node& node, const std::string& name, int64_t& left) {
    // An inactive object hides its whole subtree from the search. `left` is shared by the
    // recursion and drops by one per match, parents before children: for "Card#2" the first Card
    // lowers it to 1 and the second to 0, which is returned. After a failed search it tells how
    // many matches were lacking.
    if (!node.ActiveSelf() || node.IsDestroyed()) return nullptr;
    if (node.Name() == name && --left == 0) return &node;
    for (auto& child : node.Children()) {
        if (Node* found = FindNth(*child, name, left)) return found;
    }
    return nullptr;
}

// The clipping scroll view that holds `node`, if any.
Node* ScrollViewOf(Node* node) {
    // Starts at the parent, so a scroll view is not counted as holding itself.
    for (Node* n = node ? node->Parent() : nullptr; n; n = n->Parent()) {
        if (n->scrollView && n->clipChildren) return n;
    }
    return nullptr;
}
}  // namespace

Node* ScriptRunner::FindTarget(const std::string& spec, std::string& error) {
    Engine& engine = _runtime.engine();
    // The last # splits name and number, and a # in first place is part of the name.
    size_t hash = spec.rfind('#');
    std::string name = spec;
    long long index = 1;
    if (hash != std::string::npos && hash > 0) {
        name = spec.substr(0, hash);
        // An empty number, as in "Card#", fails to parse. Zero and negatives must be refused,
        // since counting down from them would never meet 0.
        if (!ParseInt(spec.substr(hash + 1), index) || index < 1) {
            error = spec + ": the number after # counts from 1";
            return nullptr;
        }
    }
    int64_t left = index;
    Node* node = engine.Root() ? FindNth(*engine.Root(), name, left) : nullptr;
    if (!node) {
        if (index == 1) {
            error = "no active object of that name";
        } else {
            // Asking for Card#4 with two active cards leaves 2 in `left`, so 4 - 2 = 2 were found.
            const int64_t found = index - left;
            error = "only " + std::to_string(found) +
                    (found == 1 ? " active object is named " : " active objects are named ") + name;
        }
    }
    return node;
}

// Down, six equal moves and up, with a frame after each, so a drag of 120 goes by 20 a frame. The
// message has no command name; callers put their own in front.
std::string ScriptRunner::DragFinger(Vec2 from, Vec2 to) {
    Engine& engine = _runtime.engine();
    engine.QueueInput({InputEvent::Kind::PointerDown, from});
    Advance(_step);
    const int steps = 6;
    bool dragged = false;
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        engine.QueueInput({InputEvent::Kind::PointerMove, from + (to - from) * t});
        Advance(_step);
        // Sampled after each move, while the finger is still down, because the release ends the
        // drag.
        dragged = dragged || engine.DraggedNode() != nullptr;
    }
    engine.QueueInput({InputEvent::Kind::PointerUp, to});
    Advance(_step);
    return dragged ? std::string() : std::string("the list does not scroll");
}

// An object outside any clipping scroll view needs no scrolling and counts as success. Positions
// are measured afresh on each attempt, since the previous drag moved the list.
std::string ScriptRunner::ScrollIntoView(Node& node, const std::string& spec) {
    Node* view = ScrollViewOf(&node);
    if (!view) return {};
    for (int attempt = 0; attempt < 8; ++attempt) {
        Rect viewport = view->WorldRect();
        Vec2 centre = node.WorldRect().Center();
        if (viewport.Contains(centre)) return {};
        // A finger on the middle of the list moves it by the distance between the object and
        // the middle, at most a screen's height at a time.
        Vec2 from = viewport.Center();
        // With a view 400 high centred at 500 and an object at 900, the wanted move is -400 and is
        // cut to -180. Limiting it to 0.45 of the height also keeps the finger, which starts in
        // the middle, inside the view.
        float dy = std::clamp(from.y - centre.y, -viewport.h * 0.45f, viewport.h * 0.45f);
        // A shorter move would not pass the drag threshold and the list would stay put, so it is
        // lengthened just past it in the same direction.
        if (std::fabs(dy) < Engine::kDragThreshold + 1) {
            dy = dy < 0 ? -(Engine::kDragThreshold + 1) : Engine::kDragThreshold + 1;
        }
        if (std::string e = DragFinger(from, from + Vec2{0, dy}); !e.empty()) {
            return "tap " + spec + ": out of view in " + view->Name() + ", and " + e;
        }
    }
    return "tap " + spec + ": cannot be scrolled into view in " + view->Name();
}

// Does all of a tap but the tap itself. `point` is written on success alone, yet the list may have
// been scrolled even when a refusal is returned.
std::string ScriptRunner::PrepareTap(const std::string& spec, Vec2& point) {
    Engine& engine = _runtime.engine();
    std::string error;
    Node* node = FindTarget(spec, error);
    if (!node) return "tap " + spec + ": " + error;
    Node* button = node;
    while (button && !button->button) button = button->Parent();
    if (!button) return "tap " + spec + ": it is not a button";
    if (std::string e = ScrollIntoView(*node, spec); !e.empty()) return e;
    // Measured after the scrolling, which may have moved the object.
    Vec2 centre = node->WorldRect().Center();
    Node* target = engine.TapTarget(centre);
    if (target != button) {
        // Tested before looking for a cover, so a disabled button is named as the reason rather
        // than whatever the hit test finds there.
        if (!button->button->interactable)
            return "tap " + spec + ": the button is not interactable";
        Node* cover = engine.HitTest(centre);
        return "tap " + spec + ": covered by " + (cover ? cover->Name() : std::string("nothing"));
    }
    point = centre;
    return {};
}

// Both events go into the same frame, so the finger does not move or linger between them.
void ScriptRunner::TapAt(Vec2 point) {
    Engine& engine = _runtime.engine();
    engine.QueueInput({InputEvent::Kind::PointerDown, point});
    engine.QueueInput({InputEvent::Kind::PointerUp, point});
    Advance(_step);
}

std::string ScriptRunner::Tap(const std::string& spec) {
    Vec2 point{};
    if (std::string e = PrepareTap(spec, point); !e.empty()) return e;
    TapAt(point);
    return {};
}

std::string ScriptRunner::ExpectRefusedTap(const std::string& spec) {
    std::string error;
    // Checked separately because a missing object would also make PrepareTap return a message, and
    // a misspelt name would then pass as a refusal.
    if (!FindTarget(spec, error)) return "expect-refused tap " + spec + ": " + error;
    Vec2 point{};
    std::string refusal = PrepareTap(spec, point);
    if (refusal.empty()) return "expect-refused tap " + spec + ": the tap would reach the button";
    // A refusal because the object is no button at all is a mistake in the script.
    if (refusal.find("it is not a button") != std::string::npos) {
        return "expect-refused " + refusal;
    }
    return {};
}

std::string ScriptRunner::ScrollBy(const std::string& spec, float dy) {
    std::string error;
    Node* node = FindTarget(spec, error);
    if (!node) return "scroll " + spec + ": " + error;
    // The named object may be the scroll view itself or something inside one.
    Node* view = node->scrollView ? node : ScrollViewOf(node);
    if (!view) return "scroll " + spec + ": it is not in a scroll view";
    // The distance has to be greater than the threshold, or the engine would not take the movement
    // for a drag.
    if (std::fabs(dy) <= Engine::kDragThreshold) {
        return "scroll " + spec + ": a finger must move more than " +
               std::to_string(static_cast<int>(Engine::kDragThreshold)) + " to scroll";
    }
    Vec2 from = view->WorldRect().Center();
    if (std::string e = DragFinger(from, from + Vec2{0, dy}); !e.empty()) {
        return "scroll " + spec + ": " + e;
    }
    return {};
}

std::string ScriptRunner::TapBackground() {
    Engine& engine = _runtime.engine();
    PopupController* popups = Services::Of(engine).popupController;
    std::vector<Behaviour*> open = popups ? popups->OpenPopups() : std::vector<Behaviour*>{};
    if (open.empty()) return "tap-background: no popup is open";
    // Climbs from the last open popup to the first ancestor whose name begins with the slot name;
    // rfind from position 0 is a prefix test, so names with a suffix match too.
    Node* slot = &open.back()->GetNode();
    while (slot && slot->Name().rfind(PopupController::kSlotName, 0) != 0) slot = slot->Parent();
    if (!slot) return "tap-background: the top popup has no background";
    // The first point of a grid over the background that a tap would reach.
    Rect area = slot->WorldRect();
    // Tries 9 by 9 points, starting 2 units inside the edges: across a width of 804 they lie 100
    // apart, from 2 to 802. A point counts when the tap would go to the slot itself and not to a
    // part of the popup.
    for (int row = 0; row <= 8; ++row) {
        for (int col = 0; col <= 8; ++col) {
            Vec2 point{area.x + 2 + (area.w - 4) * col / 8.0f,
                       area.y + 2 + (area.h - 4) * row / 8.0f};
            if (engine.TapTarget(point) == slot) {
                TapAt(point);
                return {};
            }
        }
    }
    return "tap-background: the popup covers its whole background";
}

namespace {
// TARGET is a name, or NAME/ZONE: the object ZONE inside NAME or beside it (a threat card's
// targets sit beside its button), found even while hidden, as drop zones are until a drag.
Node* FindDragTarget(Engine& engine, const std::string& target) {
    size_t slash = target.find('/');
    if (slash == std::string::npos) {
        if (Node* node = engine.Find(target)) return node;
        return engine.Root() ? engine.Root()->FindIncludingInactive(target) : nullptr;
    }
    Node* owner = engine.Find(target.substr(0, slash));
    if (!owner) return nullptr;
    std::string zone = target.substr(slash + 1);
    // The inside of the owner is searched first, so a zone there wins over one of the same name
    // beside it.
    if (Node* inside = owner->FindIncludingInactive(zone)) return inside;
    return owner->Parent() ? owner->Parent()->FindIncludingInactive(zone) : nullptr;
}
}  // namespace

// Succeeds even if nothing was picked up; a script that cares checks lastDrag.dragged or
// lastDrag.zones afterwards.
std::string ScriptRunner::Drag(const std::string& name, const std::string& targetName) {
    Engine& engine = _runtime.engine();
    std::string error;
    Node* node = FindTarget(name, error);
    if (!node) return "drag " + name + ": " + error;
    Node* target = FindDragTarget(engine, targetName);
    if (!target) return "drag: no target named " + targetName;
    Vec2 from = node->WorldRect().Center();
    // A finger's path: down, moves (past the drag threshold, with enter and exit seen along
    // the way) towards where the target is at each step (dice of a row make room as a die
    // passes), up. The zones open just before the release go to the next dump.
    engine.QueueInput({InputEvent::Kind::PointerDown, from});
    Advance(_step);
    const int steps = 6;
    Vec2 to{};
    for (int i = 0; i <= steps; ++i) {
        // Seven moves: i = 0 and i = 1 both aim at 1/6 of the way, then 2/6 and on to 6/6, where
        // the finger is at the target's centre as measured in that pass.
        float t = static_cast<float>(std::max(i, 1)) / steps;
        to = target->WorldRect().Center();
        engine.QueueInput({InputEvent::Kind::PointerMove, from + (to - from) * t});
        Advance(_step);
    }
    // Read before the finger is lifted, since the release ends the drag.
    Node* dragged = engine.DraggedNode();
    _lastDrag = {{"die", name},
                 {"target", targetName},
                 {"dragged", dragged != nullptr},
                 {"zones", GameScene::OpenDropZones(engine)}};
    engine.QueueInput({InputEvent::Kind::PointerUp, to});
    Advance(_step);
    return {};
}

std::string ScriptRunner::WaitUntil(const std::string& name, float timeout) {
    // Frames are counted, not seconds summed: a float sum stops growing on a long wait.
    int64_t frames = 0;
    while (true) {
        std::string error;
        Node* node = FindTarget(name, error);
        // A plain object is ready once it is active; one that is a button itself must also be
        // reachable by a tap.
        bool ready = node && (!node->button || IsTappable(name));
        if (ready) return {};
        // Tested after readiness, so a timeout of 0 still checks once, and an object that becomes
        // ready in the last frame passes.
        if (static_cast<double>(frames) * _step >= timeout) {
            return "wait-until " + name + ": not ready after " + std::to_string(timeout) + " s";
        }
        // After a quit no more frames run, so waiting on could end in nothing but a misleading
        // timeout message.
        if (_quit) return "wait-until " + name + ": the program ended";
        Advance(_step);
        ++frames;
    }
}

std::string ScriptRunner::Expect(const std::string& key, const std::string& value) {
    nlohmann::json state = StateDump::Build(_runtime.engine());
    // The sounds played since the last dump can be expected too; they stay for that dump.
    if (_recorder) {
        // Taking the names empties the recorder, so they are stored in the member, where later
        // expectations and the next dump still find them.
        for (auto& n : _recorder->TakePlayedNames()) _soundsSinceDump.push_back(n);
    }
    state["sounds"] = _soundsSinceDump;
    if (!_lastDrag.is_null()) state["lastDrag"] = _lastDrag;
    const nlohmann::json* actual = Lookup(state, key);
    if (!actual) return "expect " + key + ": no such value in the state";
    // Parsed as JSON without exceptions: 7 is a number, true a boolean and "7" in quotes a text. A
    // text that looks like a number therefore needs its quotes.
    nlohmann::json wanted = nlohmann::json::parse(value, nullptr, false);
    if (wanted.is_discarded()) wanted = value;  // bare words compare as text
    if (!SameValue(*actual, wanted)) {
        return "expect " + key + ": got " + JsonText(*actual) + ", wanted " + JsonText(wanted);
    }
    return {};
}
