/*
 * Measures synthesized clips by numbers, since a test can't listen: peak and RMS level for
 * loudness, the first and last samples for clicks, and a coarse fingerprint for telling effects
 * apart. The effects and the music are made on first use and then shared by the tests, which only
 * read them. The repeatability test makes everything again with another synthesizer and compares
 * it sample by sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "services/SoundSynthesizer.h"

namespace {

// The position in this list is the effect id, so the order has to match the synthesizer's.
constexpr std::array<const char*, SoundSynthesizer::kEffectCount> kNames = {
    "Click",         "DiceRoll", "DieRoll", "Scanner",    "Laser",        "ChargeShield", "Heal",
    "ReturnScanner", "Repair",   "Stasis",  "DamageHull", "DamageShield", "Infirmary",    "Rewind"};

// The clips are made once for the file; every test reads the same ones.
const std::vector<PcmClip>& Effects() {
    static const std::vector<PcmClip> effects = [] {
        SoundSynthesizer synth;
        std::vector<PcmClip> clips;
        for (int id = 0; id < SoundSynthesizer::kEffectCount; ++id) {
            clips.push_back(synth.SynthesizeEffect(id));
        }
        return clips;
    }();
    return effects;
}

const PcmClip& Music() {
    static const PcmClip music = SoundSynthesizer().SynthesizeMusic();
    return music;
}

// Root mean square over the samples from `from` up to but not including `to`; an empty range gives
// 0 instead of dividing by zero. The squares are summed as doubles, which a long clip can't
// overflow.
double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

int Peak(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) {
        // Widened to int first, because the magnitude of -32768 doesn't fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return peak;
}

// A coarse picture of a clip: its length, and for eight equal slices the loudness (relative
// to the loudest slice) and the zero-crossing rate, which follows the pitch and noisiness.
std::vector<double> Fingerprint(const PcmClip& clip) {
    constexpr int kSlices = 8;
    const std::vector<int16_t>& s = clip.samples;
    std::vector<double> rms;
    std::vector<double> crossings;
    for (int k = 0; k < kSlices; ++k) {
        // Multiplying before dividing makes the slices meet without gaps and reach the last
        // sample. With 10 samples, slice 3 covers 3 to 5 and slice 7 covers 8 to 10, the end
        // excluded.
        const size_t from = s.size() * k / kSlices;
        const size_t to = s.size() * (k + 1) / kSlices;
        rms.push_back(Rms(s, from, to));
        int count = 0;
        for (size_t i = from + 1; i < to; ++i) {
            // Zero counts as positive, so a move from 0 to 5 is no crossing while one from -1 to 0
            // is.
            count += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
        }
        crossings.push_back(static_cast<double>(count) / static_cast<double>(to - from));
    }
    const double loudest = *std::max_element(rms.begin(), rms.end());
    // The factors 2 and 4 weight length and crossing rate against the relative loudness, which is
    // at most 1. Changing them shifts the distances that the pairwise test compares with its
    // limit.
    std::vector<double> print = {clip.LengthSeconds() * 2.0};
    for (int k = 0; k < kSlices; ++k) {
        print.push_back(rms[k] / loudest);
        print.push_back(crossings[k] * 4.0);
    }
    return print;
}

TEST(SoundSynthesizerTest, EveryEffectIsAnAudibleShortCleanMonoClip) {
    for (int id = 0; id < SoundSynthesizer::kEffectCount; ++id) {
        const PcmClip& clip = Effects()[id];
        SCOPED_TRACE(kNames[id]);
        EXPECT_EQ(clip.name, kNames[id]);
        EXPECT_EQ(SoundSynthesizer::EffectName(id), kNames[id]);
        EXPECT_EQ(clip.sampleRate, SoundSynthesizer::kSampleRate);
        EXPECT_EQ(clip.channels, 1);
        ASSERT_FALSE(clip.samples.empty());
        // The small allowance covers a length that falls just short through rounding.
        EXPECT_GE(clip.LengthSeconds(), 0.08f - 1e-4f);
        EXPECT_LE(clip.LengthSeconds(), 1.2f);

        const std::vector<int16_t>& s = clip.samples;
        // Peaks near -3 dBFS (23197), loud enough to hear, and never pinned at full scale.
        EXPECT_NEAR(Peak(s), 23197, 400);
        EXPECT_GT(Rms(s, 0, s.size()), 1000.0);
        const auto pinned =
            std::count_if(s.begin(), s.end(), [](int16_t v) { return std::abs(v) >= 32767; });
        EXPECT_LE(pinned, 2);
        // Starts and ends at rest, so playing it never clicks.
        EXPECT_LT(std::abs(s.front()), 100);
        EXPECT_LT(std::abs(s.back()), 100);
    }
}

TEST(SoundSynthesizerTest, EffectsArePairwiseDifferent) {
    std::vector<std::vector<double>> prints;
    for (const PcmClip& clip : Effects()) {
        prints.push_back(Fingerprint(clip));
    }
    for (size_t a = 0; a < prints.size(); ++a) {
        for (size_t b = a + 1; b < prints.size(); ++b) {
            double distance = 0.0;
            for (size_t k = 0; k < prints[a].size(); ++k) {
                // Sums the squared differences for a Euclidean distance. Two clips that differ
                // only by 0.1 s in length would be 0.2 apart and fail the 0.25 limit.
                distance += (prints[a][k] - prints[b][k]) * (prints[a][k] - prints[b][k]);
            }
            EXPECT_GT(std::sqrt(distance), 0.25) << kNames[a] << " sounds like " << kNames[b];
        }
    }
}

TEST(SoundSynthesizerTest, OutOfRangeIdsGiveEmptyClips) {
    const SoundSynthesizer synth;
    // The first two ids lie just outside either end of the valid range, and the extreme values
    // would expose arithmetic done on an id before it is checked.
    for (int id : {-1, SoundSynthesizer::kEffectCount, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(id);
        const PcmClip clip = synth.SynthesizeEffect(id);
        EXPECT_TRUE(clip.samples.empty());
        EXPECT_TRUE(clip.name.empty());
        EXPECT_EQ(clip.LengthSeconds(), 0.0f);
        EXPECT_TRUE(SoundSynthesizer::EffectName(id).empty());
    }
}

TEST(SoundSynthesizerTest, MusicIsALongLoopWhoseEndFlowsIntoItsStart) {
    const PcmClip& music = Music();
    const std::vector<int16_t>& s = music.samples;
    EXPECT_EQ(music.name, "Music");
    EXPECT_EQ(music.sampleRate, SoundSynthesizer::kSampleRate);
    EXPECT_EQ(music.channels, 1);
    EXPECT_GE(music.LengthSeconds(), 20.0f);
    EXPECT_LE(music.LengthSeconds(), 40.0f);
    const int peak = Peak(s);
    EXPECT_LT(peak, 32767);
    EXPECT_GT(Rms(s, 0, s.size()), 1000.0);

    // Sound goes on through the loop point (no fade-out to silence hides a jump)...
    const size_t tenth = static_cast<size_t>(music.sampleRate / 10);
    EXPECT_GT(Rms(s, s.size() - tenth, s.size()), 500.0);
    EXPECT_GT(Rms(s, 0, tenth), 500.0);
    // ...and the step from the last sample to the first is no bigger than steps inside it.
    int largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    }
    const int seam = std::abs(s.front() - s.back());
    EXPECT_LE(seam, largestStep);
    // Scales with the loudness: a peak of 20000 allows a seam below 1000. The check above alone
    // would let a large seam pass if the music had one large step elsewhere.
    EXPECT_LT(seam, peak / 20);
}

TEST(SoundSynthesizerTest, OutputIsTheSameOnEveryRun) {
    const SoundSynthesizer other;
    for (int id = 0; id < SoundSynthesizer::kEffectCount; ++id) {
        EXPECT_EQ(other.SynthesizeEffect(id).samples, Effects()[id].samples) << kNames[id];
    }
    // This synthesizer has already made the effects, while Music() uses a fresh one, so equal
    // samples also show that earlier calls leave no trace in the music.
    EXPECT_EQ(other.SynthesizeMusic().samples, Music().samples);
}

}  // namespace
