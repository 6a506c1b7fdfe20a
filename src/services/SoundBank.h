#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/IAudioOutput.h"
#include "services/SoundSynthesizer.h"

class Log;
class Services;

// The run's sound clips: the 14 effects and the music, synthesised from their recipes the
// first time each one is asked for (the music on a worker thread) and kept for the rest of
// the run. Clips share their sample
// buffers, so handing one to the audio device copies no samples.
class SoundBank {
public:
    static constexpr int kEffectCount = SoundSynthesizer::kEffectCount;

    // The clip of the effect numbered like `AudioMaster::SoundId`; null outside 0 to 13.
    const AudioClip* Effect(int soundId);
    // The music loop. Its samples are made on a worker thread from the first request on
    // (AudioClip::pending); the clip can be played at once.
    const AudioClip& Music();
    // Synthesises every clip now, so that no later request waits for a recipe (the music is
    // waited for).
    void PrepareAll();

    // Keeps the music in `folder` (the cache folder) once made, and reads it from there in
    // later runs, for every bank of the process from the next first request of the music on.
    // Without it the music is made in every run.
    static void KeepMusicIn(const std::string& folder, Log& log);

    // An audio clip over a synthesised buffer.
    static AudioClip FromPcm(PcmClip pcm);

private:
    std::array<std::optional<AudioClip>, kEffectCount> _effects;
    std::optional<AudioClip> _music;
};
