/*
 * Steps four words of state with shifts and xors, and derives every range from NextUInt. The same
 * state and the same calls give the same results, so the number of draws matters.
 */
#include "platform/SeededRandom.h"

#include <chrono>

void SeededRandom::InitState(uint32_t seed) {
    // Each word follows from the one before, so every seed gives a non-zero state.
    _s0 = seed;
    _s1 = _s0 * 1812433253u + 1u;
    _s2 = _s1 * 1812433253u + 1u;
    _s3 = _s2 * 1812433253u + 1u;
}

RandomState SeededRandom::GetState() const {
    return {static_cast<int32_t>(_s0), static_cast<int32_t>(_s1), static_cast<int32_t>(_s2),
            static_cast<int32_t>(_s3)};
}

void SeededRandom::SetState(const RandomState& state) {
    _s0 = static_cast<uint32_t>(state.s0);
    _s1 = static_cast<uint32_t>(state.s1);
    _s2 = static_cast<uint32_t>(state.s2);
    _s3 = static_cast<uint32_t>(state.s3);
    if ((_s0 | _s1 | _s2 | _s3) == 0) InitState(1);  // an all-zero state would stay zero
}

uint32_t SeededRandom::NextUInt() {
    uint32_t t = _s0 ^ (_s0 << 11);
    _s0 = _s1;
    _s1 = _s2;
    _s2 = _s3;
    _s3 = _s3 ^ (_s3 >> 19) ^ t ^ (t >> 8);
    return _s3;
}

int32_t SeededRandom::Range(int32_t min, int32_t max) {
    // No draw is made here, so the state stays as it was.
    if (max <= min) return min;
    // Subtracting in 64 bits avoids overflow; even the widest range fits in 32 unsigned bits.
    // Range(3, 7) has span 4, so a draw of 10 gives 3 + 2 = 5.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int32_t>(static_cast<int64_t>(min) + NextUInt() % span);
}

float SeededRandom::Value() {
    // The low 23 bits reach at most 8388607, which gives exactly 1.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float SeededRandom::Range(float min, float max) {
    return min + (max - min) * Value();
}

uint32_t SeededRandom::ClockSeed() {
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<uint32_t>(now ^ (now >> 32));
}
