// Speed of whole auto-played games: the built-in player plays games headless at a fixed
// 1/60 s step with animations on, each in a fresh runtime and scene, as `crewroll --autoplay`
// does (the scene's set-up included).
//
// BM_AutoplayGame, one thread, for each difficulty: how many times faster than real time a
// game simulates (x_real_time, seconds of play per second of wall time) beside its floor of
// 10,000x and the ratio (x_floor, at least 1 when the bound holds); the same as the time of
// one simulated frame (us_per_frame, floor 1.667 us); games and frames per second.
//
// BM_AutoplayBatch: the same games on every core, as `--autoplay N` plays by default, beside
// the same games on one thread in the same run: games per second of each and the speed-up.
// In this program every allocation also counts itself on one counter shared by all threads
// (the render benchmark's operator new), which takes part of the speed-up away; the
// games_per_second of `crewroll --autoplay` is the figure without it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "autoplay/AutoplayBatch.h"
#include "autoplay/AutoplaySession.h"
#include "platform/DiskResources.h"

namespace {

constexpr double kFloorTimesRealTime = 10000.0;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AutoplayGame(benchmark::State& state) {
    DiskResources resources(CREWROLL_RESOURCE_DIR);
    AutoplaySession session(resources);
    session.SetDifficulty(static_cast<GameSettings::Difficulty>(state.range(0)));
    uint32_t seed = 1000;
    double gameSeconds = 0;
    double frames = 0;
    int64_t stuck = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        AutoPlayer::Result result = session.PlayGame(seed++);
        gameSeconds += result.gameSeconds;
        frames += static_cast<double>(result.frames);
        stuck += result.outcome == AutoPlayer::Outcome::Stuck;
        benchmark::DoNotOptimize(result);
    }
    const double wall = SecondsSince(start);
    if (state.iterations() == 0 || wall <= 0 || frames <= 0) return;
    const double timesRealTime = gameSeconds / wall;
    state.counters["x_real_time"] = timesRealTime;
    state.counters["floor_x_real_time"] = kFloorTimesRealTime;
    state.counters["x_floor"] = timesRealTime / kFloorTimesRealTime;
    state.counters["us_per_frame"] = wall * 1e6 / frames;
    state.counters["floor_us"] = 1e6 / 60.0 / kFloorTimesRealTime;
    state.counters["games/s"] = static_cast<double>(state.iterations()) / wall;
    state.counters["frames/s"] = frames / wall;
    state.counters["stuck"] = static_cast<double>(stuck);
}
BENCHMARK(BM_AutoplayGame)
    ->ArgName("difficulty")
    ->Arg(static_cast<int>(GameSettings::Difficulty::Easy))
    ->Arg(static_cast<int>(GameSettings::Difficulty::Medium))
    ->Arg(static_cast<int>(GameSettings::Difficulty::Hard))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Games per second of a batch of `games` Medium games on `jobs` threads.
double BatchGamesPerSecond(IResources& resources, int games, int jobs, int64_t& stuck) {
    AutoplayBatch::Settings settings;
    settings.games = games;
    settings.firstSeed = 2000;
    settings.jobs = jobs;
    settings.difficulty = GameSettings::Difficulty::Medium;
    const auto start = std::chrono::steady_clock::now();
    AutoplayBatch::Play(resources, settings, [&](int, uint32_t, const AutoPlayer::Result& r) {
        stuck += r.outcome == AutoPlayer::Outcome::Stuck;
    });
    return games / SecondsSince(start);
}

void BM_AutoplayBatch(benchmark::State& state) {
    DiskResources resources(CREWROLL_RESOURCE_DIR);
    const int threads = AutoplayBatch::ThreadCount(0, 1 << 20);
    const int games = 16 * threads;  // enough that the last games do not leave cores idle long
    int64_t stuck = 0;
    double allCores = 0;
    for (auto _ : state) allCores = BatchGamesPerSecond(resources, games, threads, stuck);
    const double oneThread = BatchGamesPerSecond(resources, games, 1, stuck);
    state.counters["threads"] = threads;
    state.counters["games/s"] = allCores;
    state.counters["one_thread_games/s"] = oneThread;
    state.counters["x_one_thread"] = allCores / oneThread;
    state.counters["stuck"] = static_cast<double>(stuck);
}
BENCHMARK(BM_AutoplayBatch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
