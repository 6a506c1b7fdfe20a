#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

// The floor of a write and read pair of a record stream: copying its bytes out, as a write
// must at least produce them, and looking at each byte in turn, as a read must (FNV-1a, which
// cannot skip or batch bytes). Measured in the same run as the pair, so that the ratio of the
// two stays comparable across machines and loads.
class StreamFloor {
public:
    // Microseconds of one floor pass over `bytes`.
    static double Micros(const std::vector<uint8_t>& bytes) {
        constexpr int kRounds = 2000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRounds; ++i) {
            std::vector<uint8_t> copy(bytes);
            uint64_t hash = 0xCBF29CE484222325ull;
            for (uint8_t b : copy) hash = (hash ^ b) * 0x100000001B3ull;
            benchmark::DoNotOptimize(hash);
            benchmark::DoNotOptimize(copy.data());
        }
        const std::chrono::duration<double, std::micro> elapsed =
            std::chrono::steady_clock::now() - start;
        return elapsed.count() / kRounds;
    }

    // Times the benchmark's loop, which runs `pair` once an iteration, and reports beside it
    // the floor of `bytes` and how many floors the pair takes.
    template <class Pair>
    static void Run(benchmark::State& state, const std::vector<uint8_t>& bytes, Pair pair) {
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) pair();
        const std::chrono::duration<double, std::micro> elapsed =
            std::chrono::steady_clock::now() - start;
        if (state.iterations() == 0) return;  // skipped
        const double pairMicros = elapsed.count() / static_cast<double>(state.iterations());
        const double floorMicros = Micros(bytes);
        state.counters["pair_us"] = pairMicros;
        state.counters["floor_us"] = floorMicros;
        state.counters["x_floor"] = pairMicros / floorMicros;
    }
};
