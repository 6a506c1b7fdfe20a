// Cost of drawing the game's own frames with SDL's software renderer (the path the window
// takes without a graphics device), beside a floor measured in the same run: a clear and one
// rectangle on a picture of the same size. The scene is the real game scene, set up through
// the script runner's commands as a script would: a board of five threats (one on a mission,
// one in stasis), the crew rolled, and the die action popup. Each figure is printed with its
// floor and the ratio (ratio = ms / floor_ms); targets at 1080 x 1920: the board at most 2x
// the floor, with the popup open at most 4x, and no frame over 8 ms while the popup scales
// in or a card appears. The renderer draws as the window's does: over the last frame, only
// where the draws changed (a frame that changes nothing is not drawn by the window at all).

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "ScratchOptions.h"
#include "app/AppOptions.h"
#include "app/AppPlatform.h"
#include "app/ScriptRunner.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/RecordingAudioOutput.h"
#include "platform/sdl/NodeRenderer.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "scenes/GameRuntime.h"
#include "services/SceneNames.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The position of every game frame below, one script command a line.
constexpr const char* kBoardScript = R"(seed 5
set AnimationsActive 1
scene Scenes/MainScenePhone
deck EnemyShipData:tid.enemy.corsair:2:2:4 EnemyShipData:tid.enemy.corsair:2:2:4
board EnemyInvadersData EnemyShipHijackersData EnemyShipNebulaData
wait-until InteractButton 10
tick 1
threat 2 stasis
next-faces Tactical Science Medical Engineering Commander Tactical
tap InteractButton
wait-until ShipDie01 5
tick 1
mission ShipDie01 0
tick 1
)";
constexpr const char* kOpenPopup = "tap ShipDie06";
constexpr const char* kNewCard = "board EnemyShipData:tid.enemy.corsair:2:2:4";

// The floor: what a blank SDL program draws on the same path, a clear and one rectangle.
double FloorMilliseconds(int width, int height) {
    static std::map<std::pair<int, int>, double> measured;
    auto found = measured.find({width, height});
    if (found != measured.end()) return found->second;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    double best = 0;
    if (renderer) {
        SDL_Rect rect{width / 8, height / 4, width * 3 / 4, height / 2};
        auto frame = [&] {
            SDL_SetRenderDrawColor(renderer, 7, 11, 20, 255);
            SDL_RenderClear(renderer);
            SDL_SetRenderDrawColor(renderer, 23, 32, 46, 255);
            SDL_RenderFillRect(renderer, &rect);
            SDL_RenderFlush(renderer);
        };
        for (int i = 0; i < 20; ++i) frame();
        // The mean of a few runs of many frames, the quietest run kept.
        constexpr int kFrames = 200;
        for (int run = 0; run < 5; ++run) {
            auto start = Clock::now();
            for (int i = 0; i < kFrames; ++i) frame();
            double ms = MillisecondsSince(start) / kFrames;
            best = run == 0 ? ms : std::min(best, ms);
        }
        SDL_DestroyRenderer(renderer);
    }
    if (surface) SDL_FreeSurface(surface);
    measured[{width, height}] = best;
    return best;
}

// The game in a headless run as the script runner drives it, drawn offscreen.
class GameBench {
public:
    GameBench(int width, int height)
        : _width(width),
          _height(height),
          _scratch(ScratchFolder()),
          _options(Options()),
          _device(_options, std::make_unique<RecordingAudioOutput>()),
          _runtime(_device.platform()),
          _runner(_runtime, _out, _err),
          _camera(_device.platform().resources, Log::Global()) {
        _runtime.engine().LoadSceneNow(SceneNames::StartScene(_device.screen()));
        _ok = Run(kBoardScript);
        // As on any start after the first: the large pictures are the ones the first start
        // kept in the cache folder (the backdrop in tiles), not rasterised ones.
        if (_ok && Draw() >= 0 && _camera.Renderer()) {
            PictureCache& pictures = _camera.Renderer()->Pictures();
            pictures.SetDiskFolder(_scratch + "/cache/pictures");
            pictures.Cache().Clear();
            Draw();
            pictures.Cache().Clear();
        }
    }
    ~GameBench() {
        std::error_code ignored;
        std::filesystem::remove_all(_scratch, ignored);
    }

    bool Ok() const { return _ok; }
    const std::string& Error() const { return _error; }
    Engine& engine() { return _runtime.engine(); }

    bool Run(const std::string& script) {
        std::istringstream lines(script);
        std::string line;
        while (std::getline(lines, line)) {
            std::string error = _runner.RunLine(line);
            if (!error.empty()) {
                _error = line + ": " + error;
                return false;
            }
        }
        return true;
    }
    void Tick() { _runner.Advance(_runner.Step()); }
    double Draw() {
        auto start = Clock::now();
        benchmark::DoNotOptimize(
            _camera.Render(*engine().Root(), engine().ReferenceSize(), _width, _height));
        double ms = MillisecondsSince(start);
        if (NodeRenderer* renderer = _camera.Renderer();
            renderer && !renderer->GetOptions().redrawChangesOnly) {
            NodeRenderer::Options options = renderer->GetOptions();
            options.redrawChangesOnly = true;
            renderer->SetOptions(options);
        }
        return ms;
    }
    NodeRenderer& Renderer() { return *_camera.Renderer(); }
    // The last button in drawing order whose panel shades under the pointer: the popup's
    // last one when a popup is open.
    Node* LastButton() {
        Node* last = nullptr;
        std::function<void(Node&)> walk = [&](Node& node) {
            if (!node.ActiveSelf()) return;
            if (node.button && node.button->interactable && node.graphic &&
                node.graphic->kind == Graphic::Kind::Solid) {
                last = &node;
            }
            for (const auto& child : node.Children()) walk(*child);
        };
        walk(*engine().Root());
        return last;
    }
    int OpenPopups() {
        auto popups = _runner.Dump()["popups"];
        return popups.is_array() ? static_cast<int>(popups.size()) : 0;
    }
    // Ticks until nothing moves any more (at most `limit` frames), timing the draw of each
    // frame; the mean and the worst.
    std::pair<double, double> DrawUntilStill(int limit, int& frames) {
        double total = 0, worst = 0;
        frames = 0;
        do {
            Tick();
            double ms = Draw();
            total += ms;
            worst = std::max(worst, ms);
            ++frames;
        } while (!engine().IsIdle() && frames < limit);
        return {total / frames, worst};
    }

private:
    static std::string ScratchFolder() {
        static int count = 0;
        return std::filesystem::temp_directory_path().string() + "/crewroll-frame-bench-" +
               std::to_string(::getpid()) + "-" + std::to_string(++count);
    }
    AppOptions Options() const { return ScratchOptions(_scratch, _width, _height); }

    int _width, _height;
    std::string _scratch;
    AppOptions _options;
    AppPlatform _device;
    GameRuntime _runtime;
    std::ostringstream _out, _err;
    ScriptRunner _runner;
    OffscreenRenderer _camera;
    bool _ok = false;
    std::string _error;
};

void Quiet() {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    OffscreenRenderer::UseOffscreenVideo();
    Log::Global().SetStderrThreshold(Log::Level::Error);
}

void Report(benchmark::State& state, double floor, double ms) {
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = floor > 0 ? ms / floor : 0;
}

// A frame of the board (popup 0) or of the board under the open die action popup (popup 1),
// with every cache warm. Each frame is one the window draws: the pointer comes onto or leaves
// a button (the popup's, when it is open), which shades it (whole 0); or the whole frame after
// the window has been uncovered (whole 1). `changed_px` is the part of the output drawn.
void BM_GameFrame(benchmark::State& state) {
    Quiet();
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const bool popup = state.range(2) != 0;
    const bool whole = state.range(3) != 0;
    const double floor = FloorMilliseconds(width, height);
    GameBench game(width, height);
    if (!game.Ok() || (popup && !game.Run(std::string(kOpenPopup) + "\ntick 1"))) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    if (game.OpenPopups() != (popup ? 1 : 0)) {
        state.SkipWithError("the popup is not as asked");
        return;
    }
    Node* button = game.LastButton();
    if (!button) {
        state.SkipWithError("no button to hover");
        return;
    }
    game.Draw();
    game.Draw();
    double total = 0;
    int64_t changed = 0;
    for (auto _ : state) {
        button->button->hovered = !button->button->hovered;
        if (whole) game.Renderer().ForgetFrame();
        double ms = game.Draw();
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        changed = game.Renderer().LastStats().changedPixels;
    }
    Report(state, floor, total / static_cast<double>(std::max<int64_t>(1, state.iterations())));
    state.counters["changed_px"] =
        static_cast<double>(changed < 0 ? int64_t{width} * height : changed);
}
BENCHMARK(BM_GameFrame)
    ->ArgNames({"w", "h", "popup", "whole"})
    ->Args({1080, 1920, 0, 0})
    ->Args({1080, 1920, 1, 0})
    ->Args({540, 960, 0, 0})
    ->Args({540, 960, 1, 0})
    ->Args({1080, 1920, 0, 1})
    ->Args({1080, 1920, 1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The frames while something appears: the die action popup scaling in over the board
// (appear 0), or a threat card put on the board (appear 1). Each iteration plays the whole
// appearance from its first frame to the one where nothing moves; the time is the mean frame,
// `worst_ms` the slowest one.
void BM_GameFramesAppearing(benchmark::State& state) {
    Quiet();
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const bool card = state.range(2) != 0;
    const double floor = FloorMilliseconds(width, height);
    std::unique_ptr<GameBench> game = std::make_unique<GameBench>(width, height);
    if (!game->Ok()) {
        state.SkipWithError(game->Error().c_str());
        return;
    }
    // The board as it was shown before anything comes.
    game->Draw();
    double worst = 0, total = 0;
    int frames = 0, framesEach = 0;
    bool first = true;
    for (auto _ : state) {
        if (card) {
            // A fresh board each time, so that the board does not grow.
            state.PauseTiming();
            game = std::make_unique<GameBench>(width, height);
            if (game->Ok()) game->Draw();
            bool placed = game->Ok() && game->Run(kNewCard);
            state.ResumeTiming();
            if (!placed) {
                state.SkipWithError(game->Error().c_str());
                return;
            }
        } else if (!game->Run(kOpenPopup)) {
            state.SkipWithError(game->Error().c_str());
            return;
        }
        auto [mean, slowest] = game->DrawUntilStill(240, framesEach);
        state.SetIterationTime(mean / 1000.0);
        // The first appearance also makes what it shows (pictures and text at the sizes of
        // the animation); later ones find them made.
        if (first) {
            state.counters["first_worst_ms"] = slowest;
            first = false;
        } else {
            worst = std::max(worst, slowest);
        }
        total += mean * framesEach;
        frames += framesEach;
        if (!card && (!game->Run("back") || !game->Run("tick 1"))) {
            state.SkipWithError(game->Error().c_str());
            return;
        }
    }
    Report(state, floor, frames ? total / frames : 0);
    state.counters["worst_ms"] = worst;
    state.counters["frames"] = framesEach;
}
BENCHMARK(BM_GameFramesAppearing)
    ->ArgNames({"w", "h", "card"})
    ->Args({1080, 1920, 0})
    ->Args({1080, 1920, 1})
    ->Args({540, 960, 0})
    ->Args({540, 960, 1})
    ->UseManualTime()
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

}  // namespace
