// Start-up of the game's window beside a blank SDL program on the same drawing path
// (crewroll_blank_window), measured in the same run: the time from starting the process to
// its first frame on screen, and the resident memory then and once it has settled (after the
// music is made). Each figure is printed with the blank program's and the ratio; targets:
// first frame at most 1.5x, memory at most 2x, at 540 x 960 and 1080 x 1920. Needs a display
// (for example xvfb-run -s "-screen 0 1200x2000x24"); skipped without one.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ResidentMemory.h"

extern char** environ;

namespace {

struct Start {
    bool ok = false;
    double firstFrameMs = 0;
    double firstFrameMb = 0;
    double settledMb = 0;
};

// Starts `args`, waits for its "first-frame" line, reads its memory then and `settleSeconds`
// later, and stops it.
Start Measure(const std::vector<std::string>& args, double settleSeconds) {
    Start result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    auto start = std::chrono::steady_clock::now();
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return result;
    }
    FILE* out = fdopen(pipeEnds[0], "r");
    char line[256];
    while (out && std::fgets(line, sizeof line, out)) {
        if (std::string(line).rfind("first-frame", 0) == 0) {
            result.firstFrameMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            result.firstFrameMb = ResidentMegabytes(std::to_string(pid));
            result.ok = true;
            break;
        }
    }
    if (result.ok) {
        std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
        result.settledMb = ResidentMegabytes(std::to_string(pid));
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (out) std::fclose(out);
    // An X server resets itself when its last client leaves (Xvfb reloads its keyboard maps);
    // a program started during the reset waits for it, some 35 ms here.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return result;
}

// Keeps the quicker of two starts (start-up is disturbed by anything else running); the
// settled memory kept is the least seen.
void KeepBest(Start& best, const Start& s) {
    if (!s.ok) return;
    if (!best.ok) {
        best = s;
        return;
    }
    double settled = std::min(best.settledMb, s.settledMb);
    if (s.firstFrameMs < best.firstFrameMs) best = s;
    best.settledMb = settled;
}

// Starts of each program, taken in turn so that a slower moment of the machine falls on both.
constexpr int kStarts = 5;

void BM_FirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    const std::string width = std::to_string(state.range(0)),
                      height = std::to_string(state.range(1));
    // The game starts as on a first run: fresh settings, records and cache folders.
    const std::string scratch = std::filesystem::temp_directory_path().string() +
                                "/crewroll-startup-bench-" + std::to_string(::getpid());
    setenv("CREWROLL_FIRST_FRAME_REPORT", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Start blank, game;
    for (auto _ : state) {
        std::filesystem::remove_all(scratch);
        setenv("XDG_CACHE_HOME", (scratch + "/cache").c_str(), 1);
        // The first start of the game fills the cache folder; the later ones read it.
        for (int i = 0; i < kStarts; ++i) {
            KeepBest(blank, Measure({CREWROLL_BLANK_EXE, width, height}, 2.0));
            KeepBest(game,
                     Measure({CREWROLL_GAME_EXE, "--screen", width + "x" + height, "--dpi", "400",
                              "--config-dir", scratch + "/config", "--data-dir", scratch + "/data"},
                             2.0));
        }
        if (!blank.ok || !game.ok) {
            state.SkipWithError("a program did not show its first frame");
            break;
        }
        state.SetIterationTime(game.firstFrameMs / 1000.0);
    }
    std::filesystem::remove_all(scratch);
    state.counters["first_frame_ms"] = game.firstFrameMs;
    state.counters["blank_first_frame_ms"] = blank.firstFrameMs;
    state.counters["first_frame_ratio"] =
        blank.firstFrameMs > 0 ? game.firstFrameMs / blank.firstFrameMs : 0;
    state.counters["VmRSS_MB"] = game.firstFrameMb;
    state.counters["blank_VmRSS_MB"] = blank.firstFrameMb;
    state.counters["VmRSS_ratio"] =
        blank.firstFrameMb > 0 ? game.firstFrameMb / blank.firstFrameMb : 0;
    state.counters["settled_VmRSS_MB"] = game.settledMb;
    state.counters["settled_VmRSS_ratio"] =
        blank.settledMb > 0 ? game.settledMb / blank.settledMb : 0;
}
BENCHMARK(BM_FirstFrame)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
