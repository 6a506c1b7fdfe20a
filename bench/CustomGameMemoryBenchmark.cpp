// Peak memory of starting a custom game from whatever a custom-game file holds: the stored
// record (or a damaged one, such as a flipped bit asking for millions of Don't Panic cards)
// is read, the deck dealt and the game played for a few hundred frames. Reports the peak
// resident memory of the process over that start (target: under 100 MB for every record).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ResidentMemory.h"
#include "app/AppOptions.h"
#include "app/AppPlatform.h"
#include "persistence/CustomGameConfig.h"
#include "persistence/GameSettings.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/NullAudioOutput.h"
#include "platform/nrbf/NrbfWriter.h"
#include "scenes/GameRuntime.h"
#include "services/SceneNames.h"
#include "threats/ThreatArea.h"
#include "threats/ThreatCatalog.h"

namespace {

constexpr int kFrames = 300;

// The peak resident memory since the last reset, in megabytes.
double PeakMegabytes() {
    return StatusMegabytes("VmHWM:");
}

// Brings the peak down to what is resident now, so that each start is measured on its own.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Record {
    const char* name;
    CustomGameConfig config;
};

std::vector<Record> Records() {
    CustomGameConfig most;
    most.NDontPanics = CustomGameConfig::kMaxDontPanics;
    most.NTotalThreats = CustomGameConfig::kMaxTotalThreats;
    most.NInitialThreats = CustomGameConfig::kMaxInitialThreats;
    most.SuddenDeath = true;
    CustomGameConfig flipped;  // the stored 3 with bit 22 flipped
    flipped.NDontPanics = 3 | (1 << 22);
    CustomGameConfig largest;
    largest.NDontPanics = INT32_MAX;
    largest.NTotalThreats = INT32_MAX;
    largest.NInitialThreats = INT32_MAX;
    CustomGameConfig excluded;
    excluded.ExcludedEnemies = ThreatCatalog::CustomGameKeys();
    excluded.NDontPanics = CustomGameConfig::kMaxDontPanics;
    return {{"default", {}},
            {"editor_maximum", most},
            {"every_threat_excluded", excluded},
            {"dont_panics_4194307", flipped},
            {"counts_2147483647", largest}};
}

void BM_CustomGameStartPeakMemory(benchmark::State& state) {
    const Record record = Records()[static_cast<size_t>(state.range(0))];
    state.SetLabel(record.name);
    const std::string scratch = std::filesystem::temp_directory_path().string() +
                                "/crewroll-custom-bench-" + std::to_string(::getpid());
    std::filesystem::remove_all(scratch);
    AppOptions options;
    options.dataDir = scratch + "/data";
    options.configDir = scratch + "/config";
    options.seed = 1;
    Log::Global().SetStderrThreshold(static_cast<Log::Level>(100));
    double before = 0, peak = 0;
    int frames = 0, deck = 0;
    for (auto _ : state) {
        AppPlatform device(options, std::make_unique<NullAudioOutput>());
        Platform& platform = device.platform();
        // Written as the bytes a file would hold, whatever the editor allows.
        platform.dataFolder.Write(CustomGameConfig::kFileName,
                                  *NrbfWriter::Write(CustomGameConfig::ToNrbf(record.config)));
        GameSettings(platform.preferences).SetDifficulty(GameSettings::Difficulty::Custom);
        GameRuntime runtime(platform);
        Engine& engine = runtime.engine();
        ResetPeak();
        before = PeakMegabytes();
        if (!engine.LoadSceneNow(SceneNames::kGamePhone)) {
            state.SkipWithError("the game scene does not load");
            break;
        }
        for (frames = 0; frames < kFrames && engine.Root(); ++frames) engine.Tick(1.0f / 60.0f);
        peak = PeakMegabytes();
        if (const ThreatArea* threats =
                engine.Root() ? engine.Root()->GetBehaviourInChildren<ThreatArea>() : nullptr) {
            deck = threats->TotalEnemies();
        }
    }
    std::filesystem::remove_all(scratch);
    state.counters["peak_MB"] = peak;
    state.counters["start_MB"] = peak - before;
    state.counters["frames"] = frames;
    state.counters["threats"] = deck;
}
BENCHMARK(BM_CustomGameStartPeakMemory)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
