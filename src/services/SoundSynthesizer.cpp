/*
 * Computes sound effects and a looping piece of music as 16-bit PCM, without reading recorded
 * samples. An effect recipe mixes tones and filtered noise into a float buffer, where oscillators,
 * glides, envelopes and a filter run one step per sample, and finishing the buffer fades its ends,
 * normalises the peak and converts it. The music takes another path: chords and bells are added
 * into two rings one loop long, the bells get an echo, and the sum is converted without fades.
 * Randomness comes from generators seeded afresh in each call, so the order in which a recipe
 * draws numbers is part of its sound. The wavetables are the only state shared between calls, and
 * they stay constant once built.
 */
#include "services/SoundSynthesizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr float kRate = static_cast<float>(SoundSynthesizer::kSampleRate);
constexpr float kPi = std::numbers::pi_v<float>;

// Effects peak at -3 dBFS; the music sits lower so that effects stay on top of it.
constexpr float kEffectPeak = 0.7079f;
// About -6 dBFS, since 10^(-6/20) is 0.501.
constexpr float kMusicPeak = 0.5012f;
// These two fades act on the whole finished clip, on top of the envelope each event already has.
// The music does not get them, because a fade would be heard as a dip at the loop point.
constexpr float kEffectFadeIn = 0.002f;
constexpr float kEffectFadeOut = 0.008f;

// Indexed by sound id, so the order must match kEffects further down. The array size is fixed: a
// forgotten entry would still compile and leave an empty name at the end.
constexpr std::array<std::string_view, SoundSynthesizer::kEffectCount> kEffectNames = {
    "Click",         "DiceRoll", "DieRoll", "Scanner",    "Laser",        "ChargeShield", "Heal",
    "ReturnScanner", "Repair",   "Stasis",  "DamageHull", "DamageShield", "Infirmary",    "Rewind"};

// Rounds to the nearest sample. A negative time gives a negative count, which Buffer::Span and its
// callers deal with.
int ToSamples(float seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

// Oscillators read one cycle from a table with a 32-bit phase: the top bits pick the entry,
// the rest interpolate. This keeps a voice at a few operations a sample.
constexpr int kTableBits = 12;
// 4096 entries, so the top 12 bits of a phase choose the entry and the lower 20 bits say how far
// it is towards the next one.
constexpr int kTableSize = 1 << kTableBits;
constexpr int kFracBits = 32 - kTableBits;
constexpr uint32_t kFracMask = (1u << kFracBits) - 1u;
constexpr float kFracScale = 1.0f / static_cast<float>(1u << kFracBits);
// Phase units per sample for a pitch of 1 Hz. A full cycle is 2^32 units, so the natural wrap of
// uint32_t is the wrap from the end of a cycle to its start.
constexpr double kPhasePerHz = 4294967296.0 / SoundSynthesizer::kSampleRate;

using Wavetable = std::array<float, kTableSize + 1>;

// The cycle shape a tone reads; Table() maps each value to its wavetable.
enum class Wave : int32_t { Sine, Soft, Bright };

struct Wavetables {
    Wavetable sine;
    Wavetable soft;    // a few low harmonics: warm beeps and pads
    Wavetable bright;  // a band-limited saw: buzzy zaps
};

// Sums sines at 1, 2, 3... times the base pitch, with harmonics[h] as the strength of number h +
// 1, then divides by the largest value so that every table peaks at 1 and amplitudes mean the same
// for each wave. At least one harmonic must be non-zero, or the division would be by zero.
Wavetable BuildTable(const float* harmonics, int count) {
    Wavetable table{};
    float peak = 0.0f;
    for (int i = 0; i < kTableSize; ++i) {
        const double x = 2.0 * std::numbers::pi * i / kTableSize;
        double v = 0.0;
        for (int h = 0; h < count; ++h) {
            v += harmonics[h] * std::sin((h + 1) * x);
        }
        table[i] = static_cast<float>(v);
        peak = std::max(peak, std::abs(table[i]));
    }
    for (int i = 0; i < kTableSize; ++i) {
        table[i] /= peak;
    }
    // The extra entry repeats the first, so Read can interpolate from entry 4095 towards index + 1
    // without a wrap test.
    table[kTableSize] = table[0];
    return table;
}

// Built on the first call and constant afterwards. The language guarantees that a local static is
// initialised once even when threads race for it, which matters when music and effects are made on
// different threads.
const Wavetables& Tables() {
    static const Wavetables tables = [] {
        static constexpr float kSine[] = {1.0f};
        static constexpr float kSoft[] = {1.0f, 0.35f, 0.12f, 0.05f};
        static constexpr float kBright[] = {1.0f, 0.5f,   0.333f, 0.25f,
                                            0.2f, 0.167f, 0.143f, 0.125f};
        return Wavetables{BuildTable(kSine, 1), BuildTable(kSoft, 4), BuildTable(kBright, 8)};
    }();
    return tables;
}

const Wavetable& Table(Wave wave) {
    switch (wave) {
        case Wave::Soft:
            return Tables().soft;
        case Wave::Bright:
            return Tables().bright;
        // Sine shares the return after the switch, so the function has a result on every path.
        case Wave::Sine:
            break;
    }
    return Tables().sine;
}

// Goes through int64_t so that a negative or very high frequency wraps modulo 2^32; converting
// such a double straight to uint32_t would be undefined.
uint32_t PhaseStep(float freq) {
    return static_cast<uint32_t>(static_cast<int64_t>(static_cast<double>(freq) * kPhasePerHz));
}

// Linear interpolation between neighbouring entries. Phase 0x00180000, for example, gives index 1
// and fraction 0.5, so the result lies midway between entries 1 and 2.
float Read(const Wavetable& table, uint32_t phase) {
    const uint32_t index = phase >> kFracBits;
    const float frac = static_cast<float>(phase & kFracMask) * kFracScale;
    return table[index] + frac * (table[index + 1] - table[index]);
}

// Holds only a phase; table and pitch are passed in for each sample, so the pitch can change at
// any moment without a jump in the waveform. The value is read before the phase moves, so the
// first sample lies exactly at the start phase.
class Oscillator {
public:
    explicit Oscillator(uint32_t phase = 0) : _phase(phase) {}
    float Next(const Wavetable& table, float freq) {
        const float v = Read(table, _phase);
        _phase += PhaseStep(freq);
        return v;
    }
    // The same for a steady pitch whose phase step was worked out once.
    float Advance(const Wavetable& table, uint32_t step) {
        const float v = Read(table, _phase);
        _phase += step;
        return v;
    }

private:
    uint32_t _phase;
};

// The fixed-seed noise source (xorshift32), so every clip comes out the same on every run.
class Rng {
public:
    // Zero must never become the state: shifts and xors would keep it at zero for good, so a zero
    // seed is replaced by a fixed one.
    explicit Rng(uint32_t seed) : _state(seed != 0 ? seed : 0x6d2b79f5u) {}
    uint32_t Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return _state;
    }
    // Uses the top 24 bits because a float holds 24 bits exactly. The result starts at 0 and stays
    // below 1; rounding cannot lift it to 1.
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    // From -1 up to, but not including, 1.
    float Signed() { return Unit() * 2.0f - 1.0f; }
    // A number from 0 to count - 1. count must be positive, as the remainder by zero is undefined.
    int Pick(int count) { return static_cast<int>(Next() % static_cast<uint32_t>(count)); }

private:
    uint32_t _state;
};

// Amplitude shape of one event: linear attack and release at its ends, optionally an
// exponential decay after the attack or an exponential swell towards the end.
class Envelope {
public:
    // attack, release, decay and swell are in seconds, count is in samples. decay and swell are
    // time constants: after `decay` seconds the level is down to 1/e, about 0.37. The swell starts
    // low enough to reach 1 at the end, so 0.9 s with a swell of 0.45 starts at e^-2, about 0.14.
    // Ramps last at least one sample, which keeps the divisions in Next valid.
    Envelope(int count, float attack, float release, float decay, float swell)
        : _count(count),
          _attack(std::max(1, ToSamples(attack))),
          _release(std::max(1, ToSamples(release))),
          _decayFactor(decay > 0.0f ? std::exp(-1.0f / (decay * kRate)) : 1.0f),
          _swellFactor(swell > 0.0f ? std::exp(1.0f / (swell * kRate)) : 1.0f),
          _swell(swell > 0.0f ? std::exp(-static_cast<float>(count) / (swell * kRate)) : 1.0f) {}

    // Must be called once per sample and at most `count` times; past that `left` turns negative
    // and so would the level. When attack and release overlap in a short event, both ramps
    // multiply and full level is not reached.
    float Next() {
        float a = _decay * _swell;
        if (_index < _attack) {
            a *= static_cast<float>(_index) / static_cast<float>(_attack);
        } else {
            // Decay starts only when the attack is over, so the attack climbs to the full level
            // first.
            _decay *= _decayFactor;
        }
        // Counts down to 1 on the last sample, so the release ends one small step above zero.
        const int left = _count - _index;
        if (left < _release) {
            a *= static_cast<float>(left) / static_cast<float>(_release);
        }
        _swell *= _swellFactor;
        ++_index;
        return a;
    }

private:
    int _count;
    int _attack;
    int _release;
    // Multipliers applied once per sample; 1 leaves the level unchanged.
    float _decayFactor;
    float _swellFactor;
    float _decay = 1.0f;
    float _swell;
    int _index = 0;
};

// An exponential glide from one value to another, optionally through a middle value (falling
// then rising, for instance), over a number of samples.
class Glide {
public:
    // Works out the constant factor per sample that carries the value to its target, which the ear
    // hears as an even slide: 110 to 220 Hz passes about 155.6 Hz halfway. `from` must be above
    // zero because the ratios divide by it. With a middle value, 700 to 300 to 900 reaches 300 at
    // half the samples and then climbs.
    Glide(int count, float from, float to, float mid) : _value(from) {
        // No end value means return to or stay at the start. This has to come before the ratios
        // are worked out, since both use `to`.
        if (to <= 0.0f) {
            to = from;
        }
        if (mid > 0.0f) {
            _half = std::max(1, count / 2);
            _ratio1 = std::pow(mid / from, 1.0f / static_cast<float>(_half));
            _ratio2 = std::pow(to / mid, 1.0f / static_cast<float>(std::max(1, count - _half)));
        } else {
            _half = count;
            _ratio1 = std::pow(to / from, 1.0f / static_cast<float>(std::max(1, count)));
            _ratio2 = _ratio1;
        }
    }
    float Next() {
        const float v = _value;
        // The first _half steps use the first ratio, the later ones the second. Without a middle
        // value both are equal, so the switch has no effect.
        _value *= _index++ < _half ? _ratio1 : _ratio2;
        return v;
    }

private:
    float _value;
    float _ratio1 = 1.0f;
    float _ratio2 = 1.0f;
    int _half = 0;
    int _index = 0;
};

// Which output of Svf::Process is returned.
enum class FilterMode : int32_t { Low, Band, High };

// Topology-preserving state-variable filter: stays stable while its centre sweeps.
class Svf {
public:
    // One sample through two integrators whose state carries over to the next call. The
    // coefficients are recomputed every time because the centre may move with each sample. v1 is
    // the band output, v2 the low one, and the high output is what remains of the input. q must
    // not be zero.
    float Process(float x, float centre, float q, FilterMode mode) {
        // The tangent grows without limit as the centre nears half the sample rate, so the centre
        // is capped at 0.45 of the rate, where g is about 6.3.
        const float g = std::tan(kPi * std::min(centre, 0.45f * kRate) / kRate);
        const float k = 1.0f / q;
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float a2 = g * a1;
        const float a3 = g * a2;
        const float v3 = x - _ic2;
        const float v1 = a1 * _ic1 + a2 * v3;
        const float v2 = _ic2 + a2 * _ic1 + a3 * v3;
        // The integrators store values half a step ahead, which is why twice the new output minus
        // the old state is kept.
        _ic1 = 2.0f * v1 - _ic1;
        _ic2 = 2.0f * v2 - _ic2;
        switch (mode) {
            case FilterMode::Low:
                return v2;
            case FilterMode::High:
                return x - k * v1 - v2;
            case FilterMode::Band:
                break;
        }
        // Scaling by k, which is 1/q, holds the gain at the centre at 1, so a narrower band does
        // not also get louder there.
        return k * v1;
    }

private:
    // Integrator memories; zero means the filter starts from silence.
    float _ic1 = 0.0f;
    float _ic2 = 0.0f;
};

// One pitched event. Times are in seconds and frequencies in Hz. Amplitudes only matter relative
// to the other events of the same clip, because the finished clip is scaled to a fixed peak.
struct Tone {
    float start = 0.0f;
    float duration = 0.1f;
    float freq = 440.0f;
    float freqEnd = 0.0f;  // 0: no glide
    float freqMid = 0.0f;  // 0: straight glide
    float amplitude = 1.0f;
    float attack = 0.005f;
    float release = 0.01f;
    // Time constants in seconds for Envelope; 0 turns decay or swell off.
    float decay = 0.0f;
    float swell = 0.0f;
    float vibratoRate = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the frequency
    float tremoloRate = 0.0f;
    float tremoloDepth = 0.0f;  // 0 to 1
    // Applies to the sounding voice only; vibrato and tremolo use the sine table.
    Wave wave = Wave::Sine;
};

// One burst of filtered noise. centre, centreEnd and centreMid follow the same glide rules as the
// pitch of a Tone, with 0 for an unused one.
struct Noise {
    float start = 0.0f;
    float duration = 0.05f;
    float amplitude = 1.0f;
    float attack = 0.001f;
    float release = 0.01f;
    float decay = 0.0f;
    float swell = 0.0f;
    float centre = 2000.0f;
    float centreEnd = 0.0f;
    float centreMid = 0.0f;
    float q = 1.0f;
    FilterMode mode = FilterMode::Band;
    int hold = 1;  // above 1: hold each noise value for a random 1..hold samples (crunch)
};

// A clip under construction: float samples, mixed by adding.
class Buffer {
public:
    // The length is fixed here. Events that run past it are shortened rather than making the clip
    // longer.
    explicit Buffer(float seconds) : _samples(static_cast<size_t>(ToSamples(seconds)), 0.0f) {}

    // Renders the tone and adds it to what is already there. All helpers are built with the same
    // count and stepped once per sample, which keeps pitch, level and position together.
    void Add(const Tone& tone) {
        const auto [first, count] = Span(tone.start, tone.duration);
        if (count <= 0) {
            return;
        }
        const Wavetable& table = Table(tone.wave);
        const Wavetable& sine = Tables().sine;
        // Uses the count already cut to the buffer, so a tone that would overrun still gets its
        // whole release before the clip ends; its glide is squeezed into the shorter time as well.
        Envelope env(count, tone.attack, tone.release, tone.decay, tone.swell);
        Glide freq(count, tone.freq, tone.freqEnd, tone.freqMid);
        Oscillator osc;
        Oscillator vibrato;
        Oscillator tremolo;
        float* out = _samples.data() + first;
        for (int i = 0; i < count; ++i) {
            float f = freq.Next();
            float a = tone.amplitude * env.Next();
            if (tone.vibratoDepth > 0.0f) {
                // Sways the pitch by the given fraction both ways: depth 0.03 moves 1000 Hz
                // between 970 and 1030.
                f *= 1.0f + tone.vibratoDepth * vibrato.Next(sine, tone.vibratoRate);
            }
            if (tone.tremoloDepth > 0.0f) {
                // Tremolo only lowers the level. With depth 0.5 the factor moves between 1 and 0.5
                // and starts at 0.75, where the sine is zero.
                a *=
                    1.0f - tone.tremoloDepth * 0.5f * (1.0f + tremolo.Next(sine, tone.tremoloRate));
            }
            out[i] += a * osc.Next(table, f);
        }
    }

    // Takes its noise from the recipe's own generator. Changing the length or hold of a burst
    // changes how many numbers it draws, and with them every random choice made later in that
    // recipe.
    void Add(const Noise& noise, Rng& rng) {
        const auto [first, count] = Span(noise.start, noise.duration);
        if (count <= 0) {
            return;
        }
        Envelope env(count, noise.attack, noise.release, noise.decay, noise.swell);
        Glide centre(count, noise.centre, noise.centreEnd, noise.centreMid);
        Svf filter;
        float white = 0.0f;
        int held = 0;
        float* out = _samples.data() + first;
        for (int i = 0; i < count; ++i) {
            if (held <= 0) {
                white = rng.Signed();
                // Pick gives 0 to hold - 1, so adding 1 yields 1 to hold. Without a hold no extra
                // number is drawn and each sample gets a fresh value.
                held = noise.hold > 1 ? 1 + rng.Pick(noise.hold) : 1;
            }
            --held;
            const float a = noise.amplitude * env.Next();
            // The envelope scales the filter's output, not its input, so ringing in the filter is
            // faded out along with the noise.
            out[i] += a * filter.Process(white, centre.Next(), noise.q, noise.mode);
        }
    }

    // Shapes the ends, scales the peak to `peak` of full scale and converts to 16 bits.
    PcmClip Finish(std::string_view name) {
        const int n = static_cast<int>(_samples.size());
        // A clip shorter than a fade is faded over its whole length; an empty one skips both
        // loops, so there is no division by zero.
        const int fadeIn = std::min(n, ToSamples(kEffectFadeIn));
        const int fadeOut = std::min(n, ToSamples(kEffectFadeOut));
        for (int i = 0; i < fadeIn; ++i) {
            _samples[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
        }
        // Runs backwards from the last sample, which becomes exactly zero, as the first did above.
        // Starting and ending at zero avoids clicks.
        for (int i = 0; i < fadeOut; ++i) {
            _samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
        }
        // The peak is measured after the fades, since they may have lowered the loudest sample.
        return ToClip(name, _samples, kEffectPeak);
    }

    // Normalises and converts without changing the shape. It is static so that the music, which is
    // not built in a Buffer, can use it directly.
    static PcmClip ToClip(std::string_view name, const std::vector<float>& samples, float peak) {
        float max = 0.0f;
        for (float v : samples) {
            max = std::max(max, std::abs(v));
        }
        // A silent clip stays silent instead of dividing by zero. Otherwise the loudest sample
        // lands on peak * 32767: for 0.7079 that is about 23195.8, stored as 23196.
        const float scale = max > 0.0f ? peak * 32767.0f / max : 0.0f;
        PcmClip clip;
        clip.name = std::string(name);
        clip.sampleRate = SoundSynthesizer::kSampleRate;
        clip.channels = SoundSynthesizer::kChannels;
        clip.samples.resize(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            const float v = std::clamp(samples[i] * scale, -32767.0f, 32767.0f);
            // The cast drops the fraction, so half a unit is added away from zero first to round
            // to nearest: -2.6 becomes -3.1 and then -3.
            clip.samples[i] = static_cast<int16_t>(v + (v >= 0.0f ? 0.5f : -0.5f));
        }
        return clip;
    }

private:
    // Turns seconds into a start index and a count that stay inside the buffer. With 1000 samples,
    // a start at 900 and a length of 300 give {900, 100}; a start past the end gives a count of 0.
    // The count can be negative for a negative duration, so callers test for <= 0.
    std::pair<int, int> Span(float start, float duration) const {
        const int size = static_cast<int>(_samples.size());
        const int first = std::clamp(ToSamples(start), 0, size);
        const int count = std::min(ToSamples(duration), size - first);
        return {first, count};
    }

    std::vector<float> _samples;
};

// One knock of a die or a tool: a filtered noise tick, a short ring and a body thump.
struct Impact {
    // Seconds from the start of the clip; ringDecay is also in seconds and the frequencies are in
    // Hz.
    float time;
    float amplitude;
    float noiseCentre;
    float ringFreq;
    float ringDecay;
    float bodyFreq;
    float bodyAmount;
};

// Adds up to three layers that start together. Only the noise layer draws from rng.
void AddImpact(Buffer& buffer, const Impact& hit, Rng& rng) {
    buffer.Add(Noise{.start = hit.time,
                     .duration = 0.03f,
                     .amplitude = hit.amplitude,
                     .attack = 0.0005f,
                     .release = 0.005f,
                     .decay = 0.004f,
                     .centre = hit.noiseCentre,
                     .q = 2.5f},
               rng);
    // The ring lasts five decay times, by when it has fallen to e^-5, below 1 percent, so its end
    // is not heard.
    buffer.Add(Tone{.start = hit.time,
                    .duration = hit.ringDecay * 5.0f,
                    .freq = hit.ringFreq,
                    .freqEnd = hit.ringFreq * 0.97f,
                    .amplitude = hit.amplitude * 0.35f,
                    .attack = 0.0005f,
                    .release = 0.005f,
                    .decay = hit.ringDecay});
    // With no body the frequency is not used and may be 0. Otherwise it must be positive, because
    // Glide divides by it.
    if (hit.bodyAmount > 0.0f) {
        buffer.Add(Tone{.start = hit.time,
                        .duration = 0.05f,
                        .freq = hit.bodyFreq,
                        .freqEnd = hit.bodyFreq * 0.8f,
                        .amplitude = hit.amplitude * hit.bodyAmount,
                        .attack = 0.001f,
                        .release = 0.01f,
                        .decay = 0.012f});
    }
}

double MidiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// --- The effects -------------------------------------------------------------------------

// A short, soft tick for every button.
PcmClip Click(Rng& rng) {
    Buffer b(0.08f);
    b.Add(Tone{.duration = 0.06f,
               .freq = 2200.0f,
               .freqEnd = 1700.0f,
               .attack = 0.0008f,
               .release = 0.01f,
               .decay = 0.007f});
    // A lower, softer tone that dies more slowly gives the tick some body under its bright first
    // moment.
    b.Add(Tone{.duration = 0.07f,
               .freq = 820.0f,
               .amplitude = 0.45f,
               .attack = 0.001f,
               .release = 0.01f,
               .decay = 0.012f,
               .wave = Wave::Soft});
    b.Add(
        Noise{
            .duration = 0.012f, .amplitude = 0.35f, .decay = 0.002f, .centre = 4500.0f, .q = 1.5f},
        rng);
    return b.Finish("Click");
}

// A handful of dice rattling together: many light clicks at random spacing, thinning out.
PcmClip DiceRoll(Rng& rng) {
    Buffer b(0.62f);
    float t = 0.003f;
    // Gaps of 12 to 60 ms average 36 ms, which makes about 14 knocks. Stopping at 0.5 s leaves at
    // least 0.12 s for the last one to ring out inside the buffer.
    while (t < 0.5f) {
        // Falls in a straight line from 1 towards 0.4; at 0.25 s it is 0.7. The gaps keep the same
        // random range throughout, so it is the loudness that fades.
        const float energy = 1.0f - 0.6f * t / 0.5f;
        // Members in braces are initialised from left to right, so the draws happen in the written
        // order. Moving or adding a draw would change all the knocks that follow.
        AddImpact(b,
                  Impact{.time = t,
                         .amplitude = energy * rng.Range(0.4f, 1.0f),
                         .noiseCentre = rng.Range(2500.0f, 6000.0f),
                         .ringFreq = rng.Range(1900.0f, 3600.0f),
                         .ringDecay = rng.Range(0.004f, 0.008f),
                         .bodyFreq = rng.Range(300.0f, 450.0f),
                         .bodyAmount = rng.Unit() < 0.3f ? 0.5f : 0.0f},
                  rng);
        t += rng.Range(0.012f, 0.06f);
    }
    return b.Finish("DiceRoll");
}

// One bigger die tumbling to rest: few heavier knocks, further apart as it slows.
PcmClip DieRoll(Rng& rng) {
    Buffer b(0.5f);
    float t = 0.003f;
    float gap = 0.05f;
    float energy = 1.0f;
    // Before the random 15 percent either way, the gaps are 50, 67.5, 91 and 123 ms, so the knocks
    // fall near 3, 53, 121, 212 and 335 ms, each at 0.72 of the strength of the one before.
    for (int i = 0; i < 5; ++i) {
        AddImpact(b,
                  Impact{.time = t,
                         .amplitude = energy,
                         .noiseCentre = rng.Range(1500.0f, 3000.0f),
                         .ringFreq = rng.Range(900.0f, 1400.0f),
                         .ringDecay = rng.Range(0.008f, 0.014f),
                         .bodyFreq = rng.Range(170.0f, 240.0f),
                         .bodyAmount = 0.9f},
                  rng);
        t += gap * rng.Range(0.85f, 1.15f);
        gap *= 1.35f;
        energy *= 0.72f;
    }
    // The soft rumble of the die rolling between the knocks.
    b.Add(Noise{.duration = 0.42f,
                .amplitude = 0.08f,
                .attack = 0.01f,
                .release = 0.1f,
                .decay = 0.2f,
                .centre = 700.0f,
                .q = 0.7f},
          rng);
    return b.Finish("DieRoll");
}

// A scanner locking on: a rising sweep that settles on a bright beep.
PcmClip Scanner(Rng&) {
    Buffer b(0.32f);
    b.Add(Tone{.duration = 0.14f,
               .freq = 520.0f,
               .freqEnd = 1250.0f,
               .amplitude = 0.7f,
               .attack = 0.005f,
               .release = 0.02f,
               .wave = Wave::Soft});
    // Starts 15 ms after the sweep has ended, so the beep is heard as a separate event.
    b.Add(Tone{.start = 0.155f,
               .duration = 0.15f,
               .freq = 1560.0f,
               .amplitude = 0.8f,
               .attack = 0.006f,
               .release = 0.05f,
               .decay = 0.12f,
               .wave = Wave::Soft});
    // A faint octave above the beep that fades sooner, which brightens its beginning.
    b.Add(Tone{.start = 0.155f,
               .duration = 0.12f,
               .freq = 3120.0f,
               .amplitude = 0.15f,
               .attack = 0.006f,
               .release = 0.04f,
               .decay = 0.05f});
    return b.Finish("Scanner");
}

// A laser shot: a buzzy zap whose pitch dives.
PcmClip Laser(Rng& rng) {
    Buffer b(0.34f);
    b.Add(Tone{.duration = 0.33f,
               .freq = 2600.0f,
               .freqEnd = 160.0f,
               .amplitude = 0.8f,
               .attack = 0.002f,
               .release = 0.04f,
               .decay = 0.12f,
               .vibratoRate = 45.0f,
               .vibratoDepth = 0.03f,
               .wave = Wave::Bright});
    // Both ends lie 1.5 times above the main zap, so the two dive almost in parallel; this one is
    // a little shorter and gets there first.
    b.Add(Tone{.duration = 0.3f,
               .freq = 3900.0f,
               .freqEnd = 240.0f,
               .amplitude = 0.3f,
               .attack = 0.002f,
               .release = 0.04f,
               .decay = 0.08f});
    b.Add(Noise{.duration = 0.03f,
                .amplitude = 0.25f,
                .decay = 0.01f,
                .centre = 6000.0f,
                .q = 1.0f,
                .mode = FilterMode::High},
          rng);
    return b.Finish("Laser");
}

// The shields charging: a hum rising an octave, with a shimmer of trembling overtones.
PcmClip ChargeShield(Rng& rng) {
    Buffer b(1.0f);
    b.Add(Tone{.duration = 1.0f,
               .freq = 110.0f,
               .freqEnd = 220.0f,
               .amplitude = 0.5f,
               .attack = 0.15f,
               .release = 0.18f,
               .wave = Wave::Soft});
    // Slightly above the octave of the first hum: 220.7 against 220 Hz beats 0.7 times a second,
    // rising to 1.4 as both climb.
    b.Add(Tone{.duration = 1.0f,
               .freq = 220.7f,
               .freqEnd = 441.4f,
               .amplitude = 0.3f,
               .attack = 0.2f,
               .release = 0.18f,
               .wave = Wave::Soft});
    for (int k = 0; k < 6; ++k) {
        // The overtones start at 880, 1320, 1760, 2200, 2640 and 3080 Hz, and each rises an octave
        // along with the hum.
        const float f = 880.0f * (1.0f + 0.5f * static_cast<float>(k));
        // Each overtone draws its own tremolo rate, so they shimmer independently instead of
        // pulsing as one.
        b.Add(Tone{.start = 0.05f,
                   .duration = 0.95f,
                   .freq = f,
                   .freqEnd = 2.0f * f,
                   .amplitude = 0.09f,
                   .attack = 0.5f,
                   .release = 0.2f,
                   .tremoloRate = rng.Range(7.0f, 14.0f),
                   .tremoloDepth = 0.8f});
    }
    return b.Finish("ChargeShield");
}

// Crew coming back from the infirmary: a gentle rising major arpeggio with a bell sparkle.
PcmClip Heal(Rng&) {
    Buffer b(0.85f);
    constexpr std::array<float, 4> kNotes = {523.25f, 659.26f, 783.99f, 1046.5f};
    for (size_t i = 0; i < kNotes.size(); ++i) {
        const float start = 0.1f * static_cast<float>(i);
        // The last note starts at 0.3 s and lasts 0.55 s, ending exactly with the 0.85 s buffer. A
        // longer value would be cut there.
        const float length = i + 1 == kNotes.size() ? 0.55f : 0.45f;
        b.Add(Tone{.start = start,
                   .duration = length,
                   .freq = kNotes[i],
                   .amplitude = 0.55f,
                   .attack = 0.008f,
                   .release = 0.1f,
                   .decay = 0.18f,
                   .wave = Wave::Soft});
        b.Add(Tone{.start = start,
                   .duration = length,
                   .freq = kNotes[i] * 2.0f,
                   .amplitude = 0.15f,
                   .attack = 0.004f,
                   .release = 0.05f,
                   .decay = 0.08f});
    }
    return b.Finish("Heal");
}

// A scanner die released: two short chirps, high then lower.
PcmClip ReturnScanner(Rng&) {
    Buffer b(0.28f);
    b.Add(Tone{.duration = 0.09f,
               .freq = 1650.0f,
               .freqEnd = 1900.0f,
               .amplitude = 0.8f,
               .attack = 0.004f,
               .release = 0.03f,
               .wave = Wave::Soft});
    // Follows after 30 ms of silence. Each chirp rises within itself; the drop is from one chirp
    // to the other.
    b.Add(Tone{.start = 0.12f,
               .duration = 0.13f,
               .freq = 1100.0f,
               .freqEnd = 1270.0f,
               .amplitude = 0.8f,
               .attack = 0.004f,
               .release = 0.06f,
               .wave = Wave::Soft});
    return b.Finish("ReturnScanner");
}

// Fixing the hull: a quick ratchet, then a metallic clank with inharmonic partials.
PcmClip Repair(Rng& rng) {
    Buffer b(0.75f);
    // Ticks 55 ms apart, the last at 223 ms, well before the clank. The ring alternates between
    // two pitches to suggest a moving ratchet.
    for (int i = 0; i < 5; ++i) {
        AddImpact(b,
                  Impact{.time = 0.003f + 0.055f * static_cast<float>(i),
                         .amplitude = 0.45f,
                         .noiseCentre = 5000.0f,
                         .ringFreq = i % 2 == 0 ? 3200.0f : 2900.0f,
                         .ringDecay = 0.01f,
                         .bodyFreq = 0.0f,
                         .bodyAmount = 0.0f},
                  rng);
    }
    constexpr float kClank = 0.31f;
    // The three arrays run in parallel, one column per partial. The ratios are not whole numbers,
    // which makes the sound metallic, and higher partials die sooner.
    constexpr std::array<float, 5> kRatios = {1.0f, 1.52f, 2.76f, 5.40f, 8.93f};
    constexpr std::array<float, 5> kAmps = {1.0f, 0.3f, 0.6f, 0.4f, 0.25f};
    constexpr std::array<float, 5> kDecays = {0.22f, 0.18f, 0.14f, 0.09f, 0.05f};
    for (size_t k = 0; k < kRatios.size(); ++k) {
        b.Add(Tone{.start = kClank,
                   .duration = 0.44f,
                   .freq = 420.0f * kRatios[k],
                   .amplitude = 0.45f * kAmps[k],
                   .attack = 0.001f,
                   .release = 0.08f,
                   .decay = kDecays[k]});
    }
    b.Add(Noise{.start = kClank,
                .duration = 0.06f,
                .amplitude = 0.7f,
                .decay = 0.01f,
                .centre = 2500.0f,
                .q = 1.0f},
          rng);
    return b.Finish("Repair");
}

// The stasis beam: a still, glassy chord that beats slowly, with sparkles of ice.
PcmClip Stasis(Rng& rng) {
    Buffer b(1.1f);
    // The first two partials are 2.5 Hz apart, and that difference produces the slow beat. A trem
    // of 0 switches the tremolo off for that partial, and 329.6 Hz sits two octaves below the
    // first.
    const struct {
        float freq;
        float amp;
        float trem;
    } partials[] = {{1318.5f, 0.35f, 0.0f},
                    {1321.0f, 0.35f, 0.0f},
                    {1975.5f, 0.2f, 6.0f},
                    {2637.0f, 0.1f, 7.5f},
                    {329.6f, 0.2f, 0.0f}};
    for (const auto& p : partials) {
        b.Add(Tone{.duration = 1.1f,
                   .freq = p.freq,
                   .amplitude = p.amp,
                   .attack = 0.06f,
                   .release = 0.4f,
                   .tremoloRate = p.trem,
                   .tremoloDepth = p.trem > 0 ? 0.4f : 0.0f});
    }
    // The latest sparkle starts at 0.85 s and lasts 0.1 s, so each one fits in the clip.
    for (int i = 0; i < 12; ++i) {
        b.Add(Tone{.start = rng.Range(0.05f, 0.85f),
                   .duration = 0.1f,
                   .freq = rng.Range(3000.0f, 6000.0f),
                   .amplitude = 0.08f,
                   .attack = 0.001f,
                   .release = 0.02f,
                   .decay = 0.02f});
    }
    b.Add(Noise{.duration = 0.2f,
                .amplitude = 0.15f,
                .release = 0.08f,
                .decay = 0.05f,
                .centre = 7000.0f,
                .q = 1.0f,
                .mode = FilterMode::High},
          rng);
    return b.Finish("Stasis");
}

// A hit on the hull: a low falling thud, a crunch of held noise and flying debris.
PcmClip DamageHull(Rng& rng) {
    Buffer b(0.7f);
    b.Add(Tone{.duration = 0.6f,
               .freq = 95.0f,
               .freqEnd = 38.0f,
               .amplitude = 1.0f,
               .attack = 0.002f,
               .release = 0.1f,
               .decay = 0.12f});
    // Keeping each noise value for 1 to 12 samples roughens it, while the low-pass closing from
    // 1400 to 350 Hz makes the crunch grow duller.
    b.Add(Noise{.duration = 0.5f,
                .amplitude = 0.7f,
                .attack = 0.001f,
                .release = 0.1f,
                .decay = 0.1f,
                .centre = 1400.0f,
                .centreEnd = 350.0f,
                .q = 0.8f,
                .mode = FilterMode::Low,
                .hold = 12},
          rng);
    for (int i = 0; i < 6; ++i) {
        b.Add(Noise{.start = rng.Range(0.05f, 0.4f),
                    .duration = 0.03f,
                    .amplitude = rng.Range(0.15f, 0.3f),
                    .decay = 0.004f,
                    .centre = rng.Range(2500.0f, 4000.0f),
                    .q = 3.0f},
              rng);
    }
    return b.Finish("DamageHull");
}

// A hit on the shields: a falling burst of filtered noise and a buzzing energy ring.
PcmClip DamageShield(Rng& rng) {
    Buffer b(0.6f);
    b.Add(Noise{.duration = 0.45f,
                .amplitude = 0.8f,
                .attack = 0.002f,
                .release = 0.1f,
                .decay = 0.09f,
                .centre = 3500.0f,
                .centreEnd = 900.0f,
                .q = 1.2f},
          rng);
    b.Add(Tone{.duration = 0.6f,
               .freq = 660.0f,
               .amplitude = 0.45f,
               .attack = 0.003f,
               .release = 0.12f,
               .decay = 0.18f,
               .vibratoRate = 9.0f,
               .vibratoDepth = 0.01f,
               .tremoloRate = 30.0f,
               .tremoloDepth = 0.5f});
    // 972 is not a whole multiple of 660, which keeps the ring dissonant. Both tones use the same
    // 30 Hz tremolo from the same phase, so they buzz together.
    b.Add(Tone{.duration = 0.5f,
               .freq = 972.0f,
               .amplitude = 0.25f,
               .attack = 0.003f,
               .release = 0.1f,
               .decay = 0.12f,
               .tremoloRate = 30.0f,
               .tremoloDepth = 0.5f});
    return b.Finish("DamageShield");
}

// A crew member sent to the infirmary: a soft two-note chime falling a third.
PcmClip Infirmary(Rng&) {
    Buffer b(0.75f);
    b.Add(Tone{.duration = 0.34f,
               .freq = 659.26f,
               .amplitude = 0.6f,
               .attack = 0.015f,
               .release = 0.08f,
               .decay = 0.22f,
               .wave = Wave::Soft});
    b.Add(Tone{.duration = 0.3f,
               .freq = 1318.5f,
               .amplitude = 0.08f,
               .attack = 0.015f,
               .release = 0.05f,
               .decay = 0.1f});
    // Enters while the first note is still in its release, which ends at 0.34 s, so the notes
    // overlap by 40 ms.
    b.Add(Tone{.start = 0.3f,
               .duration = 0.45f,
               .freq = 523.25f,
               .amplitude = 0.6f,
               .attack = 0.015f,
               .release = 0.12f,
               .decay = 0.25f,
               .wave = Wave::Soft});
    b.Add(Tone{.start = 0.3f,
               .duration = 0.4f,
               .freq = 1046.5f,
               .amplitude = 0.08f,
               .attack = 0.015f,
               .release = 0.05f,
               .decay = 0.1f});
    return b.Finish("Infirmary");
}

// Undo: a whoosh played backwards, swelling up while its pitch falls and rises again.
PcmClip Rewind(Rng& rng) {
    Buffer b(0.9f);
    // The swell lifts the level from about 0.14 to full over the clip, and the filter centre is
    // lowest at the halfway point, 0.45 s. The tone below turns at the same moment.
    b.Add(Noise{.duration = 0.9f,
                .amplitude = 0.9f,
                .attack = 0.05f,
                .release = 0.06f,
                .swell = 0.45f,
                .centre = 2500.0f,
                .centreEnd = 3200.0f,
                .centreMid = 450.0f,
                .q = 3.5f},
          rng);
    b.Add(Tone{.duration = 0.9f,
               .freq = 700.0f,
               .freqEnd = 900.0f,
               .freqMid = 300.0f,
               .amplitude = 0.35f,
               .attack = 0.05f,
               .release = 0.06f,
               .swell = 0.45f,
               .tremoloRate = 16.0f,
               .tremoloDepth = 0.5f,
               .wave = Wave::Soft});
    return b.Finish("Rewind");
}

using EffectFn = PcmClip (*)(Rng&);
// Indexed by sound id, in the same order as kEffectNames. All recipes share one signature, so
// those without random parts take an unnamed Rng&. A missing entry would become a null pointer and
// crash when called.
constexpr std::array<EffectFn, SoundSynthesizer::kEffectCount> kEffects = {
    Click,         DiceRoll, DieRoll, Scanner,    Laser,        ChargeShield, Heal,
    ReturnScanner, Repair,   Stasis,  DamageHull, DamageShield, Infirmary,    Rewind};

// --- The music ---------------------------------------------------------------------------

struct PadNote {
    float freq;
    float amp;
    float detune;     // fraction of the pitch between the two voices
    float driftRate;  // Hz of the slow swell of the note's loudness
    uint32_t phase;   // start phase, so the notes of a chord do not all start in step
};

// The music is written into a ring of exactly one loop: a note that rings past the end wraps
// around onto the start, so the loop point is as smooth as any other moment.
class LoopBus {
public:
    // The size must be above zero, because Wrap divides by it.
    explicit LoopBus(int size) : _samples(static_cast<size_t>(size), 0.0f) {}

    int Size() const { return static_cast<int>(_samples.size()); }
    std::vector<float>& Samples() { return _samples; }

    // The remainder of a negative number is negative in C++, hence the second step: in a ring of
    // 1000, index -20 gives -20, then 980. A chord that starts just before the loop point relies
    // on this.
    int Wrap(int index) const {
        const int size = Size();
        return ((index % size) + size) % size;
    }

    // One chord held with smooth swells in and out. Each note has two voices detuned against
    // each other and its own slow amplitude drift; the notes share one envelope and one pass.
    void AddChord(int start, int attack, int hold, int release, const std::vector<PadNote>& notes) {
        const Wavetable& soft = Tables().soft;
        const Wavetable& sine = Tables().sine;
        // The running state of one note: two sounding oscillators, a slow one for the drift, and
        // their steps worked out once.
        struct Voice {
            Oscillator a;
            Oscillator b;
            Oscillator drift;
            uint32_t stepA;
            uint32_t stepB;
            uint32_t stepDrift;
            float amp;
            float gain = 0.0f;
        };
        std::vector<Voice> voices;
        for (const PadNote& note : notes) {
            const uint32_t phase = note.phase;
            // The multiplied phases make the second voice and the drift start elsewhere in their
            // cycles. Without detune both voices are identical and add up to double, and the
            // factor 0.5 on amp makes up for that. The drift step is scaled by kDriftEvery because
            // that oscillator moves only once in that many samples.
            voices.push_back(Voice{
                Oscillator(phase), Oscillator(note.detune > 0.0f ? phase * 2654435761u : phase),
                Oscillator(phase * 40503u), PhaseStep(note.freq * (1.0f + note.detune)),
                PhaseStep(note.freq * (1.0f - note.detune)),
                PhaseStep(note.driftRate) * kDriftEvery, 0.5f * note.amp});
        }
        const int total = attack + hold + release;
        int index = Wrap(start);
        for (int i = 0; i < total; ++i) {
            float env = 1.0f;
            // The ramps meet the held level at exactly 1 on both sides, so there is no jump. An
            // attack or release of 0 skips its branch and its division.
            if (i < attack) {
                env = Smooth(static_cast<float>(i) / static_cast<float>(attack));
            } else if (i >= attack + hold) {
                env = Smooth(static_cast<float>(total - i) / static_cast<float>(release));
            }
            // The drift is far below hearing speed, so it is worked out every few samples.
            if (i % kDriftEvery == 0) {
                for (Voice& v : voices) {
                    // Keeps the gain between 0.6 and 1.0 of amp. It also runs for i = 0, so the
                    // gain is set before the first sample is summed.
                    v.gain = v.amp * (0.8f + 0.2f * v.drift.Advance(sine, v.stepDrift));
                }
            }
            float sum = 0.0f;
            for (Voice& v : voices) {
                sum += v.gain * (v.a.Advance(soft, v.stepA) + v.b.Advance(soft, v.stepB));
            }
            _samples[index] += env * sum;
            // Stepping and resetting the index is the ring's wrap without a division for every
            // sample.
            if (++index == Size()) {
                index = 0;
            }
        }
    }

    // A struck bell: partials at 1, 2 and 3 times the pitch, dying away at different speeds.
    void AddBell(int start, int length, float freq, float amp) {
        const Wavetable& sine = Tables().sine;
        Oscillator p1;
        Oscillator p2;
        Oscillator p3;
        // Factors per sample for decay times of 1.3, 0.5 and 0.2 s, so the upper partials fade
        // first and the bell grows purer as it rings.
        const float k1 = std::exp(-1.0f / (1.3f * kRate));
        const float k2 = std::exp(-1.0f / (0.5f * kRate));
        const float k3 = std::exp(-1.0f / (0.2f * kRate));
        float e1 = 1.0f;
        float e2 = 0.25f;
        float e3 = 0.08f;
        const uint32_t s1 = PhaseStep(freq);
        const uint32_t s2 = PhaseStep(2.0f * freq);
        // Slightly off three times the pitch, so this partial drifts against the others instead of
        // locking to them.
        const uint32_t s3 = PhaseStep(3.01f * freq);
        const int attack = ToSamples(0.006f);
        // After 3.2 s the lowest partial is still at about 8 percent, so the last 0.6 s are ramped
        // down to avoid a click.
        const int release = ToSamples(0.6f);
        int index = Wrap(start);
        for (int i = 0; i < length; ++i) {
            float env = amp;
            if (i < attack) {
                env *= static_cast<float>(i) / static_cast<float>(attack);
            }
            if (length - i < release) {
                env *= static_cast<float>(length - i) / static_cast<float>(release);
            }
            const float v =
                e1 * p1.Advance(sine, s1) + e2 * p2.Advance(sine, s2) + e3 * p3.Advance(sine, s3);
            _samples[index] += env * v;
            e1 *= k1;
            e2 *= k2;
            e3 *= k3;
            if (++index == Size()) {
                index = 0;
            }
        }
    }

    // A feedback echo on the ring. Two passes let the echoes that cross the loop point reach
    // the start as well, so the loop stays seamless.
    void Echo(int delay, float feedback, float wet) {
        // delay must lie between 1 and the ring size, and feedback below 1 so that the echoes die
        // away. The dry copy is needed because the ring itself is overwritten at the end.
        const std::vector<float> dry = _samples;
        std::vector<float> line(_samples.size(), 0.0f);
        const int size = Size();
        for (int pass = 0; pass < 2; ++pass) {
            // Reads `delay` samples back around the ring: with size 8 and delay 3, sample 0 reads
            // 5 and sample 3 reads 0. In the first pass the wrapped reads still find zeros; in the
            // second they find the tail of the loop.
            for (int i = 0, from = size - delay; i < size; ++i, ++from) {
                if (from == size) {
                    from = 0;
                }
                line[i] = dry[i] + feedback * line[from];
            }
        }
        for (int i = 0, from = size - delay; i < size; ++i, ++from) {
            if (from == size) {
                from = 0;
            }
            // Only the delayed line is added, so the original notes keep their level. With wet 0.6
            // and feedback 0.45 the echoes come at 0.6, 0.27 and about 0.12.
            _samples[i] = dry[i] + wet * line[from];
        }
    }

private:
    static constexpr int kDriftEvery = 32;

    // An S-curve from 0 to 1 that is level at both ends, so fades start and stop without a corner:
    // 0.25 gives about 0.16 and 0.5 gives 0.5.
    static float Smooth(float x) { return x * x * (3.0f - 2.0f * x); }

    std::vector<float> _samples;
};

// Notes are MIDI numbers, turned into Hz by MidiToHz.
struct Chord {
    int bass;
    std::array<int, 4> pad;
};

}  // namespace

// An unknown id gives an empty view. Valid views point at string literals, so they stay usable for
// the whole run.
std::string_view SoundSynthesizer::EffectName(int soundId) {
    if (soundId < 0 || soundId >= kEffectCount) {
        return {};
    }
    return kEffectNames[static_cast<size_t>(soundId)];
}

// Starts a fresh generator in each call, so the same id gives the same samples no matter how often
// or in what order effects are made. An id out of range yields a default-constructed clip.
PcmClip SoundSynthesizer::SynthesizeEffect(int soundId) const {
    if (soundId < 0 || soundId >= kEffectCount) {
        return {};
    }
    // Each effect has its own seed, so changing one never changes another.
    Rng rng(0x2545f491u ^ (static_cast<uint32_t>(soundId + 1) * 0x9e3779b9u));
    return kEffects[static_cast<size_t>(soundId)](rng);
}

// Lays the chords into one ring and the bells into another, echoes the bells, then sums the two.
// Both rings have the same length and wrap, so notes from the end of the loop ring on under its
// beginning.
PcmClip SoundSynthesizer::SynthesizeMusic() const {
    constexpr int kBeatsPerBar = 4;
    constexpr float kBeat = kMusicSeconds / (kMusicBars * kBeatsPerBar);
    // Rounding happens once, for the beat; bars and ring are whole multiples of it. That keeps the
    // grid exact, though the loop may differ from kMusicSeconds by up to half a sample per beat.
    const int beat = ToSamples(kBeat);
    const int bar = beat * kBeatsPerBar;
    LoopBus pads(bar * kMusicBars);
    // Kept apart from the pads so that the echo reaches the bells alone.
    LoopBus bells(pads.Size());

    // Two bars a chord, in D major: Dmaj9, Bm7, Gmaj7, A with a suspended second.
    constexpr std::array<Chord, 4> kChords = {
        Chord{50, {57, 61, 64, 66}}, Chord{47, {54, 57, 62, 64}}, Chord{43, {54, 59, 62, 66}},
        Chord{45, {57, 59, 64, 69}}};
    // The four chords span eight bars, a number that does not follow kMusicBars, so the bar count
    // and the chord table have to be changed together.
    const int chordLength = 2 * bar;
    const int attack = ToSamples(2.0f);
    const int release = ToSamples(3.0f);
    for (size_t c = 0; c < kChords.size(); ++c) {
        // Each chord swells in just before its bar and fades under the next one.
        const int start = static_cast<int>(c) * chordLength - beat / 2;
        // Start, attack and hold add up to (c + 1) * chordLength, so the fade begins exactly on
        // the next chord's first bar. The first chord starts half a beat before zero and wraps to
        // the end of the ring.
        const int hold = chordLength - attack + beat / 2;
        const Chord& chord = kChords[c];
        std::vector<PadNote> notes;
        // The bass has no detune, which keeps the low end steady while the pad notes above it
        // shimmer.
        notes.push_back(PadNote{static_cast<float>(MidiToHz(chord.bass)), 0.5f, 0.0f, 0.11f,
                                static_cast<uint32_t>(c) * 977u});
        for (size_t n = 0; n < chord.pad.size(); ++n) {
            // Each voice moves 0.0018 of the pitch, one up and one down, so 220 Hz becomes about
            // 220.4 and 219.6 and beats 0.8 times a second. The drift rates of 0.07, 0.10, 0.13
            // and 0.16 Hz keep the notes from swelling together.
            notes.push_back(PadNote{static_cast<float>(MidiToHz(chord.pad[n])), 0.22f, 0.0018f,
                                    0.07f + 0.03f * static_cast<float>(n),
                                    static_cast<uint32_t>(c * 31 + n * 7 + 1) * 0x01000193u});
        }
        pads.AddChord(start, attack, hold, release, notes);
    }

    // A sparse bell melody on the D major pentatonic, a few notes a bar on the half beats.
    constexpr std::array<int, 7> kBellNotes = {74, 76, 78, 81, 83, 86, 88};
    // A fixed seed makes the melody the same each time. The number and order of draws below decide
    // it, so an added draw rewrites the rest of the tune.
    Rng rng(0x5eed1234u);
    const int bellLength = ToSamples(3.2f);
    // An index into kBellNotes, so the walk starts from the middle note, 81. It carries over from
    // bar to bar.
    int previous = 3;
    for (int b = 0; b < kMusicBars; ++b) {
        // Two or three notes, the first on half beat 0, 1 or 2.
        const int count = 2 + rng.Pick(2);
        int slot = rng.Pick(3);
        // The slot test drops a note that would fall outside the bar's eight half beats: 2, then
        // 6, then 10 leaves only two notes. Pick(5) - 2 moves the line by -2 to 2 places, and the
        // clamp holds it within the table.
        for (int i = 0; i < count && slot < 2 * kBeatsPerBar; ++i) {
            // Small steps mostly, so the line sings rather than jumps.
            previous =
                std::clamp(previous + rng.Pick(5) - 2, 0, static_cast<int>(kBellNotes.size()) - 1);
            // Multiplying before halving loses at most half a sample when the beat has an odd
            // length; slot 3 lands one and a half beats into the bar.
            const int start = b * bar + slot * beat / 2;
            bells.AddBell(start, bellLength, static_cast<float>(MidiToHz(kBellNotes[previous])),
                          rng.Range(0.12f, 0.2f));
            // Two to four half beats on, so bells within a bar are at least one beat apart.
            slot += 2 + rng.Pick(3);
        }
    }
    // The echo comes three quarters of a beat later, between the half beats on which the bells are
    // struck. It has to run after the last bell is added and before the mix.
    bells.Echo(beat * 3 / 4, 0.45f, 0.6f);

    // A reference, so the bells are added into the pad ring itself rather than into a third
    // buffer.
    std::vector<float>& mix = pads.Samples();
    const std::vector<float>& bellMix = bells.Samples();
    for (size_t i = 0; i < mix.size(); ++i) {
        mix[i] += bellMix[i];
    }
    return Buffer::ToClip("Music", mix, kMusicPeak);
}
