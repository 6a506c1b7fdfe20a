#include "app/WindowApp.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "app/AppPlatform.h"
#include "app/AutoplayApp.h"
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
#include "platform/sdl/SdlMixerAudioOutput.h"
#include "platform/sdl/SdlWindow.h"
#include "scenes/GameRuntime.h"
#include "services/SceneNames.h"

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
    return std::make_unique<SdlMixerAudioOutput>(log);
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
    config.iconFile = AppPlatform::FindResourceDir(options) + "/Icon/crewroll.svg";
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

}  // namespace

int WindowApp::RunWithoutDisplay(const AppOptions& options, const std::string& reason) {
    std::cout << "crewroll: no display is available (" << reason << ").\n"
              << "Here is one game played by the built-in player instead:\n";
    return AutoplayApp::RunNarratedGame(options, std::cout, std::cerr);
}

int WindowApp::Run(const AppOptions& options) {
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

    SdlWindow::MetricsOverride forced{options.screenWidth, options.screenHeight, options.dpi};
    window.FillMetrics(device.screen(), forced);
    FontLibrary fonts(log, options.font);
    NodeRenderer renderer(window.Renderer(), device.platform().resources, fonts, log);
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
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t previous = SDL_GetPerformanceCounter();
    while (!quit) {
        pacer.BeginFrame();
        ScreenMetrics& screen = device.screen();
        if (screen.VSyncCount() != appliedVSync) {
            appliedVSync = screen.VSyncCount();
            window.SetVSync(appliedVSync > 0);
        }

        // An idle frame waits for input (or a short timeout) instead of spinning.
        SDL_Event event;
        bool pending = idle ? SDL_WaitEventTimeout(&event, kIdleWaitMilliseconds) != 0
                            : SDL_PollEvent(&event) != 0;
        while (pending) {
            // The window was moved, uncovered or resized: draw it again.
            if (event.type == SDL_WINDOWEVENT) {
                shown = false;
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
            }
            Canvas canvas(engine.ReferenceSize(), window.OutputWidth(), window.OutputHeight());
            if (input.Translate(event, canvas, window.PointMapping(), events)) quit = true;
            pending = SDL_PollEvent(&event) != 0;
        }
        for (const InputEvent& e : events) engine.QueueInput(e);
        if (std::optional<InputEvent> hover = input.TakeHover()) engine.QueueInput(*hover);
        events.clear();
        if (quit) break;

        uint64_t now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - previous) / frequency);
        previous = now;
        engine.Tick(std::clamp(dt, 0.0f, kMaxFrameStep));
        if (quit || !engine.Root()) break;

        uint64_t signature = FrameSignature::Of(*engine.Root());
        if (!shown || signature != shownSignature) {
            renderer.Draw(*engine.Root(), Canvas(engine.ReferenceSize(), window.OutputWidth(),
                                                 window.OutputHeight()));
            SDL_RenderPresent(window.Renderer());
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
