#pragma once

#include <cstdint>
#include <future>
#include <string>

#include "platform/SampleData.h"

// A sound the game can play: a name for diagnostics, its length, and its samples (16-bit,
// interleaved when stereo). Backends that make no sound may ignore the samples. The samples of
// a long clip (the music) may still be in the making on another thread when it is handed to
// a player: then `samples` is empty and `pending` gives them once they are made.
struct AudioClip {
    using Samples = SampleData;

    std::string name;
    float lengthSeconds = 0.0f;
    int sampleRate = 44100;
    int channels = 1;
    Samples samples;
    std::shared_future<Samples> pending;

    // The samples, waiting for them while they are being made.
    Samples WaitSamples() const {
        if (!samples.empty() || !pending.valid()) return samples;
        return pending.get();
    }
};

// The device's audio: one music player and any number of one-shot sound players.
class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;
    // Starts a one-shot player with the clip at `volume` (0..1); sounds overlap freely.
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
    // Starts the music from its beginning, looping.
    virtual void StartMusic(const AudioClip& music) = 0;
    virtual void StopMusic() = 0;
    virtual bool IsMusicPlaying() const = 0;
};
