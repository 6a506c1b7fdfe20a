#include "app/WindowApp.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "app/AppPlatform.h"
#include "app/AutoplayApp.h"
#include "app/DataDirectories.h"
#include "app/WindowState.h"
#include "game/GameController.h"
#include "persistence/GameSettings.h"
#include "platform/Log.h"
#include "platform/NullAudioOutput.h"
#include "platform/ViewFit.h"
#include "platform/sdl/Canvas.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/FrameSignature.h"
#include "platform/sdl/InputTranslator.h"
#include "platform/sdl/NodeRenderer.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/SdlWindow.h"
#include "scenes/GameRuntime.h"
#include "services/SceneNames.h"
#include "services/SoundBank.h"

namespace {

// Ends SDL when the window loop leaves, after everything that used it is gone.
struct SdlSession {
    ~SdlSession() { SDL_Quit(); }
};

// What the command line asks of this run: the difficulty is stored, the language is not.
void ApplyOptions(const AppOptions& options, GameRuntime& runtime) {
    if (auto difficulty = options.ChosenDifficulty()) {
        runtime.services().settings.SetDifficulty(*difficulty);
    }
    if (!options.language.empty())
        runtime.services().Localization().SetRunLanguage(options.language);
}

// --mute silences the device rather than the settings, so the player's choices stay as they are.
std::unique_ptr<IAudioOutput> MakeAudio(const AppOptions& options, Log& log) {
    if (options.mute) return std::make_unique<NullAudioOutput>();
    return std::make_unique<SdlAudioOutput>(log);
}

// The phone game scene's reference size, the smallest of the layouts.
constexpr Vec2 kPhoneLayout{540, 960};

// The window opens as the player left it, unless the command line says otherwise.
SdlWindow::Config MakeWindowConfig(const AppOptions& options, const WindowState& state) {
    SdlWindow::Config config;
    if (options.screenWidth) {
        config.width = *options.screenWidth;
        config.height = *options.screenHeight;
    } else if (state.HasSize()) {
        config.width = *state.width;
        config.height = *state.height;
        config.keepAspect = false;
        if (state.HasPosition()) {
            config.remembered = WindowBounds::Box{*state.x, *state.y, *state.width, *state.height};
        }
    }
    config.fullscreen = options.fullscreen || (!options.windowed && state.fullscreen);
    // The phone layout at its smallest readable scale: a narrower or shorter window gets the
    // phone layout, which would then lose its edges.
    config.minimumWidth = static_cast<int>(std::ceil(kPhoneLayout.x * ViewFit::kMinimumScale));
    config.minimumHeight = static_cast<int>(std::ceil(kPhoneLayout.y * ViewFit::kMinimumScale));
    config.maximized = !config.fullscreen && state.maximized;
    return config;
}

// Keeps the window's place while it is a plain window: full screen and maximised are kept as
// flags, and leaving them (or the next run) goes back to this place.
void RememberWindowedBox(const SdlWindow& window, WindowState& state) {
    if (window.IsFullscreen() || window.IsMaximized()) return;
    const WindowBounds::Box box = window.Box();
    if (box.w < WindowState::kMinimumSide || box.h < WindowState::kMinimumSide) return;
    state.width = box.w;
    state.height = box.h;
    state.x = box.x;
    state.y = box.y;
}

// Ticks the engine in steps of kMaxFrameStep over the time since `previous`, up to
// kMaxIdleCatchUpSeconds, leaving less than one step for the frame that follows.
void CatchUpIdleTime(Engine& engine, uint64_t& previous, double frequency) {
    const auto step = static_cast<uint64_t>(WindowApp::kMaxFrameStep * frequency);
    const auto ticks =
        static_cast<uint64_t>(WindowApp::kMaxIdleCatchUpSeconds / WindowApp::kMaxFrameStep);
    uint64_t now = SDL_GetPerformanceCounter();
    if (step == 0 || now <= previous) return;
    uint64_t due = (now - previous) / step;
    if (due > ticks) {
        // Beyond the catch-up, the rest of a long sleep is not counted.
        previous = now - ticks * step;
        due = ticks;
    }
    for (uint64_t i = 0; i + 1 < due && engine.Root(); ++i) {
        engine.Tick(WindowApp::kMaxFrameStep);
        previous += step;
    }
}

}  // namespace

int WindowApp::RunWithoutDisplay(const AppOptions& options, const std::string& reason) {
    std::cout << "crewroll: no display is available (" << reason << ").\n"
              << "Here is one game played by the built-in player instead:\n";
    return AutoplayApp::RunNarratedGame(options, std::cout, std::cerr);
}

int WindowApp::Run(const AppOptions& options) {
#if defined(__GLIBC__)
    // Large buffers (the music's working buffers, pictures being made) go back to the system
    // when freed: glibc's adaptive threshold would otherwise keep them in the heap and in the
    // music worker's arena for the whole run.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::string reason = SDL_GetError();
        SDL_Quit();
        return RunWithoutDisplay(options, reason);
    }
    SdlSession session;
    Log& log = Log::Global();
    // SDL falls back to drivers that show nothing when no display server answers.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
        return RunWithoutDisplay(options, "only SDL's " + driver + " video driver is available");
    }

    AppPlatform device(options, MakeAudio(options, log));
    // A forced phone or tablet size (--screen) is a one-off: it neither uses nor changes how
    // the player left the window.
    const std::string statePath = device.folders().config && !options.screenWidth
                                      ? *device.folders().config + "/" + WindowState::kFileName
                                      : std::string();
    WindowState state = statePath.empty() ? WindowState{} : WindowState::Read(statePath, log);
    SdlWindow window(MakeWindowConfig(options, state), log);
    if (!window.IsOpen()) return RunWithoutDisplay(options, window.Error());
    RememberWindowedBox(window, state);

    // What is made at start-up and can be kept (the music, the pictures) is kept in the
    // cache folder for the next start.
    std::optional<std::string> cacheDir = DataDirectories::CacheDir();
    if (cacheDir) SoundBank::KeepMusicIn(*cacheDir, log);
    SdlWindow::MetricsOverride forced{options.screenWidth, options.screenHeight, options.dpi};
    window.FillMetrics(device.screen(), forced);
    FontLibrary fonts(log, options.font);
    NodeRenderer renderer(window.Renderer(), device.platform().resources, fonts, log);
    // Only the renderer writes into the window's surface, so a frame can be drawn over the
    // last one where it changed.
    NodeRenderer::Options drawing = renderer.GetOptions();
    drawing.redrawChangesOnly = true;
    renderer.SetOptions(drawing);
    if (cacheDir) renderer.Pictures().SetDiskFolder(*cacheDir + "/pictures");
    GameRuntime runtime(device.platform());
    Engine& engine = runtime.engine();
    bool quit = false;
    // A request for a scene that does not exist is logged by the engine and the player stays
    // where they are; the game ends the program through Engine::Quit (the back key on the
    // main menu), after which no scene is left.
    ApplyOptions(options, runtime);
    if (!engine.LoadSceneNow(SceneNames::StartScene(device.screen()))) return 1;

    InputTranslator input;
    FramePacer pacer;
    std::vector<InputEvent> events;
    int appliedVSync = -1;
    bool idle = false;
    // What the window shows, to skip drawing frames that would show the same.
    bool shown = false;
    uint64_t shownSignature = 0;
    // The start-up benchmark's signal that the window shows its first frame.
    bool reportFirstFrame = SDL_getenv(kFirstFrameReport) != nullptr;
    // The icon is rasterised once the first frame is up: the frame does not wait for it.
    bool iconGiven = false;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t previous = SDL_GetPerformanceCounter();
    while (!quit) {
        pacer.BeginFrame();
        ScreenMetrics& screen = device.screen();
        if (screen.VSyncCount() != appliedVSync) {
            appliedVSync = screen.VSyncCount();
            window.SetVSync(appliedVSync > 0);
        }

        // An idle frame sleeps until the next event: nothing on screen changes without one
        // (a running animation or routine makes the frame busy), so there is no reason to
        // wake before.
        SDL_Event event;
        bool pending = idle ? SDL_WaitEvent(&event) != 0 : SDL_PollEvent(&event) != 0;
        while (pending) {
            // The window was moved, uncovered or resized: draw it again.
            if (event.type == SDL_WINDOWEVENT) {
                shown = false;
                renderer.ForgetFrame();
                RememberWindowedBox(window, state);
            }
            if (event.type == SDL_WINDOWEVENT &&
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                window.RefreshSize();
                if (!forced.width) {
                    screen.widthPixels = window.OutputWidth();
                    screen.heightPixels = window.OutputHeight();
                    screen.safeArea = {0, 0, static_cast<float>(screen.widthPixels),
                                       static_cast<float>(screen.heightPixels)};
                }
            }
            if (event.type == SDL_RENDER_DEVICE_RESET || event.type == SDL_RENDER_TARGETS_RESET) {
                renderer.Pictures().Cache().Clear();
                renderer.Texts().Cache().Clear();
            }
            if (InputTranslator::IsFullscreenToggle(event)) {
                window.ToggleFullscreen();
                shown = false;
                renderer.ForgetFrame();
            }
            Canvas canvas(engine.ReferenceSize(), window.OutputWidth(), window.OutputHeight());
            if (input.Translate(event, canvas, window.PointMapping(), events)) quit = true;
            pending = SDL_PollEvent(&event) != 0;
        }
        if (quit) break;
        if (idle) {
            // The time slept passes for the game as if frames had kept coming (the game's
            // duration counts it, finished one-shot sounds are removed), before the input
            // that woke the loop arrives.
            CatchUpIdleTime(engine, previous, frequency);
        }
        for (const InputEvent& e : events) engine.QueueInput(e);
        if (std::optional<InputEvent> hover = input.TakeHover()) engine.QueueInput(*hover);
        events.clear();

        uint64_t now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - previous) / frequency);
        previous = now;
        engine.Tick(std::clamp(dt, 0.0f, kMaxFrameStep));
        if (quit || !engine.Root()) break;

        uint64_t signature = FrameSignature::Of(*engine.Root());
        if (!shown || signature != shownSignature) {
            // SDL's software renderer draws on the window's surface, which the node renderer
            // then writes into itself (see NodeRenderer::SetTargetSurface).
            renderer.SetTargetSurface(window.IsSoftware() ? SDL_GetWindowSurface(window.Window())
                                                          : nullptr);
            renderer.Draw(*engine.Root(), Canvas(engine.ReferenceSize(), window.OutputWidth(),
                                                 window.OutputHeight()));
            SDL_RenderPresent(window.Renderer());
            if (!shown && reportFirstFrame) {
                std::cout << "first-frame" << std::endl;
                reportFirstFrame = false;
            }
            if (!iconGiven) {
                window.SetIcon(AppPlatform::FindResourceDir(options) + "/Icon/crewroll.svg",
                               cacheDir ? *cacheDir + "/pictures" : std::string());
                iconGiven = true;
            }
            shown = true;
            shownSignature = signature;
        }
        idle = engine.IsIdle() && !input.PointerDown();
        if (!idle) pacer.EndFrame(FramePacer::TargetFrameRate(screen));
    }
    if (!statePath.empty()) {
        RememberWindowedBox(window, state);
        state.fullscreen = window.IsFullscreen();
        state.maximized = !state.fullscreen && window.IsMaximized();
        state.Write(statePath, log);
    }
    return 0;
}
