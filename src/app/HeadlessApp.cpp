#include "app/HeadlessApp.h"

#include <fstream>
#include <iostream>

#include "app/AppPlatform.h"
#include "app/ScriptRunner.h"
#include "persistence/GameSettings.h"
#include "platform/RecordingAudioOutput.h"
#include "scenes/GameRuntime.h"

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
    // A scene that does not exist ends the program (the way "quit" does).
    engine.SetUnknownSceneHandler([&engine](const std::string&) { engine.UnloadScene(); });
    if (!options.difficulty.empty()) {
        GameSettings::Difficulty d;
        if (GameSettings::DifficultyFromName(options.difficulty, d)) {
            runtime.services().settings.SetDifficulty(d);
        }
    }
    ScriptRunner runner(runtime, std::cout, std::cerr);
    runner.SetSoundRecorder(recorderPtr);
    return runner.Run(script, options.scriptFile);
}
