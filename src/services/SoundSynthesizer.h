#pragma once

#include <cstdint>
#include <string_view>

#include "services/PcmClip.h"

// Makes the game's 14 sound effects and its music loop in code at start-up, so the game ships
// no audio files. Every clip is mono 16-bit PCM at kSampleRate, and the same request always
// gives the same samples (the noise comes from fixed seeds).
class SoundSynthesizer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 1;
    // Effects are numbered like `AudioMaster::SoundId`: Click 0 to Rewind 13.
    static constexpr int kEffectCount = 14;
    // The music is eight bars of four beats at 60 beats a minute.
    static constexpr int kMusicBars = 8;
    static constexpr float kMusicSeconds = 32.0f;
    // Changes whenever a recipe does, so that samples kept from an earlier version (the
    // music in the cache folder) are made again.
    static constexpr uint32_t kVersion = 1;

    // The effect of a `AudioMaster::SoundId` value, named after it ("Click", "DiceRoll", ...);
    // an empty clip (no name, no samples) for a value outside 0 to 13.
    PcmClip SynthesizeEffect(int soundId) const;

    // The calm ambient background loop, "Music": its last sample flows into its first.
    PcmClip SynthesizeMusic() const;

    // The name of an effect, empty for a value outside 0 to 13.
    static std::string_view EffectName(int soundId);
};
