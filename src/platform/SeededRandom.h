#pragma once

#include <cstdint>

// The whole state of the seeded generator: four 32-bit words.
struct RandomState {
    int32_t s0 = 0;
    int32_t s1 = 0;
    int32_t s2 = 0;
    int32_t s3 = 0;
    friend bool operator==(const RandomState&, const RandomState&) = default;
};

// An xorshift128 generator whose whole state can be read and restored, so a resumed game
// draws exactly what the saved one would have drawn.
class SeededRandom {
public:
    explicit SeededRandom(uint32_t seed = 1) { InitState(seed); }

    void InitState(uint32_t seed);
    RandomState GetState() const;
    void SetState(const RandomState& state);

    uint32_t NextUInt();
    // Uniform integer in [min, max); min when max <= min.
    int32_t Range(int32_t min, int32_t max);
    // Uniform float in [min, max] (both ends can be drawn).
    float Range(float min, float max);
    // Uniform float in [0, 1].
    float Value();

    // A seed taken from the clock, for the general generator.
    static uint32_t ClockSeed();

private:
    uint32_t _s0 = 0, _s1 = 0, _s2 = 0, _s3 = 0;
};
