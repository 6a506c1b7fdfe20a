#pragma once

#include <memory>
#include <string>
#include <vector>

// A sound the game can play: a name for diagnostics, its length, and its samples (16-bit,
// interleaved when stereo). Backends that make no sound may ignore the samples.
struct AudioClip {
    std::string name;
    float lengthSeconds = 0.0f;
    int sampleRate = 44100;
    int channels = 1;
    std::shared_ptr<const std::vector<int16_t>> samples;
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
