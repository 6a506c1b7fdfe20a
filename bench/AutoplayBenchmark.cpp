// Speed of whole auto-played games: the built-in player plays Easy games headless at a fixed
// 1/60 s step with animations on, each in a fresh runtime and scene, as `crewroll --autoplay`
// does. Reported: games per second, frames per second, and how many times faster than real
// time a game simulates (seconds of play per second of wall time). Target: at least 2,000x.

#include <benchmark/benchmark.h>

#include "autoplay/AutoplaySession.h"
#include "platform/DiskResources.h"

namespace {

void BM_AutoplayGame(benchmark::State& state) {
    DiskResources resources(CREWROLL_RESOURCE_DIR);
    AutoplaySession session(resources);
    session.SetDifficulty(static_cast<GameSettings::Difficulty>(state.range(0)));
    uint32_t seed = 1000;
    double gameSeconds = 0;
    double frames = 0;
    int64_t stuck = 0;
    for (auto _ : state) {
        AutoPlayer::Result result = session.PlayGame(seed++);
        gameSeconds += result.gameSeconds;
        frames += static_cast<double>(result.frames);
        stuck += result.outcome == AutoPlayer::Outcome::Stuck;
        benchmark::DoNotOptimize(result);
    }
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["stuck"] = static_cast<double>(stuck);
}
BENCHMARK(BM_AutoplayGame)
    ->Arg(static_cast<int>(GameSettings::Difficulty::Easy))
    ->Arg(static_cast<int>(GameSettings::Difficulty::Hard))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
