// Cost of drawing one frame with SDL's software renderer at 1080 x 1920 (the phone layout at
// scale 2): a busy scene of a few hundred nodes — a full-screen starfield, rounded outlined
// panels, pictures and wrapped, marked-up text — with every cache warm, as in a frame where
// nothing new appears. Target: under 4 ms a frame on one core. The game's own frames, beside
// their floor, are measured by GameFrameBenchmark.
// The game's frames: the game scene ticked and drawn a few hundred times, reporting the
// resident memory of the process afterwards (target: under 100 MB).

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "ResidentMemory.h"
#include "ScratchOptions.h"
#include "app/AppOptions.h"
#include "app/AppPlatform.h"
#include "platform/DiskResources.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/sdl/NodeRenderer.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "scenes/GameRuntime.h"
#include "services/SceneNames.h"

// Counts the allocations of the process, so that the benchmark shows whether drawing a frame
// allocates.
namespace {
std::atomic<uint64_t> gAllocations{0};
}

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// GCC takes the free() in a replaced operator delete for a mismatch once it is inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kGameFrames = 300;

const char* const kArt[] = {"Threats/EnemyShipBomberData",  "Threats/EnemyPandemicData",
                            "Threats/EnemyShipRaidersData", "Threats/EnemyTimeWarpData",
                            "Threats/EnemyInvadersData",    "Threats/EnemyShipNebulaData"};
const char* const kFaces[] = {"DieFaces/Commander", "DieFaces/Engineering", "DieFaces/Medical",
                              "DieFaces/Science",   "DieFaces/Tactical",    "DieFaces/Threat"};

Node& Place(Node& parent, const char* name, float x, float y, float w, float h) {
    Node& n = parent.CreateChild(name);
    n.rect = RectTransform::TopLeft(x, y, w, h);
    return n;
}

Graphic Panel(uint32_t colour, float radius, uint32_t outline = 0, float width = 0) {
    return Graphic::Panel(Color::FromHex(colour), radius, Color::FromHex(outline), width);
}

Graphic Picture(const char* path) {
    return Graphic::Picture(path);
}

Graphic Text(std::string text, float size, TextAlign align = TextAlign::Left) {
    return Graphic::Label(size, false, align, Color::FromHex(0xE8EEF5), true, std::move(text));
}

// A board of 24 threat cards (panel, art, title, effect, hit points, two face markers) in a
// clipping view, a ship panel with 16 pips and five counters, six dice and a header.
std::unique_ptr<Node> BusyScene(int& nodes) {
    auto root = std::make_unique<Node>("Root");
    root->rect.sizeDelta = {540, 960};
    root->graphic = Panel(0x070B14, 0);
    Place(*root, "Stars", 0, 0, 540, 960).graphic = Picture("Background/Starfield");
    Node& header = Place(*root, "Header", 0, 0, 540, 64);
    header.graphic = Panel(0x0E1621, 0);
    Place(header, "Round", 16, 8, 200, 48).graphic = Text("<b>Round 12</b>", 28);
    Place(header, "Threats", 220, 8, 220, 48).graphic = Text("Threats 17/36", 22);
    Place(header, "Pause", 476, 8, 48, 48).graphic = Picture("UI/Pause");

    Node& board = Place(*root, "Board", 8, 72, 524, 560);
    board.clipChildren = true;
    for (int i = 0; i < 24; ++i) {
        float x = static_cast<float>((i % 3) * 176), y = static_cast<float>((i / 3) * 150);
        Node& card = Place(board, "Card", x, y, 168, 140);
        card.graphic = Panel(0x17202E, 12, 0x2E3D52, 2);
        Place(card, "Art", 6, 6, 64, 64).graphic = Picture(kArt[i % 6]);
        Place(card, "Title", 74, 6, 88, 40).graphic = Text("<b>Raider</b> ship", 17);
        Place(card, "Effect", 6, 74, 156, 40).graphic =
            Text("Deals <b>2</b> damage; ignores the shields when it rolls a six.", 13);
        Node& hp = Place(card, "HitPoints", 120, 110, 44, 26);
        hp.graphic = Panel(0xFF5A4E, 8);
        Place(hp, "Value", 0, 0, 44, 26).graphic = Text("<b>4</b>", 18, TextAlign::Center);
        Place(card, "Face1", 6, 112, 24, 24).graphic = Picture(kFaces[i % 6]);
        Place(card, "Face2", 34, 112, 24, 24).graphic = Picture(kFaces[(i + 2) % 6]);
    }

    Node& ship = Place(*root, "Ship", 16, 640, 508, 160);
    ship.graphic = Panel(0x17202E, 16, 0x2E3D52, 2);
    for (int i = 0; i < 8; ++i) {
        Node& hull = Place(ship, "Hull", 110 + i * 34.0f, 16, 30, 30);
        hull.graphic = Panel(0xFF9C00, 6);
        Node& shield = Place(ship, "Shield", 110 + i * 34.0f, 56, 30, 30);
        shield.graphic = Panel(0x67FF00, 6);
    }
    Place(ship, "HullLabel", 12, 16, 90, 30).graphic = Text("<b>Hull</b>", 20);
    Place(ship, "ShieldLabel", 12, 56, 90, 30).graphic = Text("<b>Shields</b>", 20);
    for (int i = 0; i < 5; ++i) {
        Node& counter = Place(ship, "Section", 8 + i * 100.0f, 100, 92, 52);
        counter.graphic = Panel(0x0E1621, 10, 0x2E3D52, 1);
        Place(counter, "Icon", 4, 6, 40, 40).graphic = Picture(kFaces[i]);
        Place(counter, "Count", 46, 6, 42, 40).graphic = Text("<b>x2</b>", 20);
    }
    for (int i = 0; i < 6; ++i) {
        Node& die = Place(*root, "Die", 17 + i * 86.0f, 820, 76, 76);
        die.graphic = Panel(0x545E65, 14, 0x0A0F18, 2);
        Place(die, "Face", 8, 8, 60, 60).graphic = Picture(kFaces[i]);
    }
    Node& button = Place(*root, "Interact", 120, 904, 300, 48);
    button.graphic = Panel(0x4FC3F7, 14);
    Place(button, "Label", 0, 0, 300, 48).graphic = Text("<b>End turn</b>", 24, TextAlign::Center);

    nodes = 0;
    std::function<void(const Node&)> count = [&](const Node& n) {
        ++nodes;
        for (const auto& c : n.Children()) count(*c);
    };
    count(*root);
    return root;
}

void BM_RenderBusyFrame(benchmark::State& state) {
    Log log;
    log.SetStderrThreshold(Log::Level::Error);
    DiskResources resources(CREWROLL_RESOURCE_DIR);
    OffscreenRenderer camera(resources, log);
    int nodes = 0;
    std::unique_ptr<Node> scene = BusyScene(nodes);
    // Warm the caches: every picture rasterised and every text rendered once.
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    camera.Render(*scene, {540, 960}, width, height);
    // The renderer's shortcuts: 0 none (every draw whole through SDL), 1 leaving out what is
    // covered, 2 also writing opaque parts into the surface (the default).
    const int64_t shortcuts = state.range(2);
    camera.Renderer()->SetOptions({.skipCovered = shortcuts >= 1,
                                   .writePixels = shortcuts >= 2,
                                   .partialPictures = shortcuts >= 1});
    camera.Render(*scene, {540, 960}, width, height);
    uint64_t allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(camera.Render(*scene, {540, 960}, width, height));
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations.load() - allocationsBefore) /
        static_cast<double>(std::max<int64_t>(1, state.iterations()));
    const NodeRenderer::Stats& stats = camera.Renderer()->LastStats();
    state.counters["nodes"] = nodes;
    state.counters["drawn"] = stats.nodes;
    state.counters["panels"] = stats.panels;
    state.counters["pictures"] = stats.pictures;
    state.counters["texts"] = stats.texts;
    state.counters["hidden"] = stats.hidden;
    state.counters["pieces"] = stats.pieces;
    state.counters["picture_MB"] =
        static_cast<double>(camera.Renderer()->Pictures().Cache().Bytes()) / (1 << 20);
    state.counters["text_MB"] =
        static_cast<double>(camera.Renderer()->Texts().Cache().Bytes()) / (1 << 20);
}
BENCHMARK(BM_RenderBusyFrame)
    ->ArgNames({"w", "h", "shortcuts"})
    ->Args({kWidth, kHeight, 2})
    ->Args({540, 960, 2})
    ->Args({kWidth, kHeight, 1})
    ->Args({kWidth, kHeight, 0})
    ->Unit(benchmark::kMillisecond);

// The game as the window runs it (the game scene, its services, SDL audio on whatever audio
// device there is), drawn offscreen at 1080 x 1920: ticks and draws 300 frames, then reads the
// resident memory.
void BM_GameFramesResidentMemory(benchmark::State& state) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    OffscreenRenderer::UseOffscreenVideo();
    std::string scratch = std::filesystem::temp_directory_path().string() + "/crewroll-bench-" +
                          std::to_string(::getpid());
    const AppOptions options = ScratchOptions(scratch, kWidth, kHeight);
    Log& log = Log::Global();
    log.SetStderrThreshold(Log::Level::Error);
    double rss = 0, frameMs = 0;
    for (auto _ : state) {
        AppPlatform device(options, std::make_unique<SdlAudioOutput>(log));
        OffscreenRenderer camera(device.platform().resources, log);
        GameRuntime runtime(device.platform());
        Engine& engine = runtime.engine();
        const char* scene =
            engine.HasScene(SceneNames::kGamePhone) ? SceneNames::kGamePhone : SceneNames::kTest;
        engine.LoadSceneNow(scene);
        auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kGameFrames && engine.Root(); ++frame) {
            engine.Tick(1.0f / 60.0f);
            if (engine.Root())
                camera.Render(*engine.Root(), engine.ReferenceSize(), kWidth, kHeight);
        }
        frameMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        rss = ResidentMegabytes();
    }
    std::filesystem::remove_all(scratch);
    state.counters["VmRSS_MB"] = rss;
    state.counters["ms_per_frame"] = frameMs / kGameFrames;
}
BENCHMARK(BM_GameFramesResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
