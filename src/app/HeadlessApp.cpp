#include "app/HeadlessApp.h"

#include <fstream>
#include <iostream>

#include "app/AppPlatform.h"
#include "app/ScriptRunner.h"
#include "game/GameController.h"
#include "persistence/GameSettings.h"
#include "platform/Log.h"
#include "platform/RecordingAudioOutput.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "scenes/GameRuntime.h"
#include "services/SceneNames.h"

int HeadlessApp::RunScript(const AppOptions& options) {
    std::ifstream script(options.scriptFile);
    if (!script) {
        std::cerr << "Cannot open the script " << options.scriptFile << "\n";
        return 1;
    }
    auto recorder = std::make_unique<RecordingAudioOutput>();
    RecordingAudioOutput* recorderPtr = recorder.get();
    AppPlatform device(options, std::move(recorder));
    GameRuntime runtime(device.platform());
    Engine& engine = runtime.engine();
    if (auto difficulty = options.ChosenDifficulty()) {
        runtime.services().settings.SetDifficulty(*difficulty);
    }
    if (!options.language.empty())
        runtime.services().Localization().SetRunLanguage(options.language);
    // The runner watches for requests of unknown scenes from here on.
    ScriptRunner runner(runtime, std::cout, std::cerr);
    // The script starts where the app does, in the main menu; its first frame is the
    // script's first tick.
    engine.LoadSceneNow(SceneNames::StartScene(engine.GetPlatform().screen));
    runner.SetSoundRecorder(recorderPtr);
    // Screenshots draw through the real renderer on SDL's offscreen video, made on first use.
    std::unique_ptr<OffscreenRenderer> camera;
    runner.SetScreenshotHandler([&](const std::string& file) -> std::string {
        if (file.size() < 5 || file.substr(file.size() - 4) != ".png") {
            return "a screenshot is written to a .png file";
        }
        if (!engine.Root()) return "there is no scene to photograph";
        if (!camera) {
            OffscreenRenderer::UseOffscreenVideo();
            camera = std::make_unique<OffscreenRenderer>(device.platform().resources, Log::Global(),
                                                         options.font);
        }
        const ScreenMetrics& screen = device.screen();
        return camera->SavePng(*engine.Root(), engine.ReferenceSize(), screen.widthPixels,
                               screen.heightPixels, file);
    });
    int status = runner.Run(script, options.scriptFile);
    camera.reset();
    return status;
}
