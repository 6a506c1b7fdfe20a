#pragma once

#include <SDL.h>

#include <memory>

#include "platform/AudioMixer.h"
#include "platform/IAudioOutput.h"

class Log;

// The audio device through SDL's own audio: the device asks for 16-bit stereo at 44.1 kHz
// (SDL converts when the hardware wants another layout) and the game's AudioMixer fills it,
// reading every clip where it lies, so no sound or music is copied or converted. Calls from
// the game hold the device's lock only to hand a voice to the mixer. When the device cannot
// be opened it writes one diagnostic and behaves as a silent device.
class SdlAudioOutput : public IAudioOutput {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kBufferFrames = 1024;

    explicit SdlAudioOutput(Log& log);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void PlayOneShot(const AudioClip& clip, float volume) override;
    void StartMusic(const AudioClip& music) override;
    void StopMusic() override;
    bool IsMusicPlaying() const override { return _musicPlaying; }

    // Whether a real device is open (false: silent).
    bool IsOpen() const { return _device != 0; }
    // Voices made for one-shot sounds so far.
    int VoiceCount() const;
    // Sounds playing now, the music included.
    int PlayingCount() const;

private:
    // SDL's callback on the device's thread, which holds the device's lock while it runs.
    static void FillBuffer(void* output, Uint8* buffer, int length);

    // Holds the device's lock for as long as it lives.
    class DeviceLock {
    public:
        explicit DeviceLock(SDL_AudioDeviceID device) : _device(device) {
            SDL_LockAudioDevice(_device);
        }
        ~DeviceLock() { SDL_UnlockAudioDevice(_device); }
        DeviceLock(const DeviceLock&) = delete;
        DeviceLock& operator=(const DeviceLock&) = delete;

    private:
        SDL_AudioDeviceID _device;
    };

    Log& _log;
    SDL_AudioDeviceID _device = 0;
    bool _musicPlaying = false;
    bool _reportedFull = false;
    std::unique_ptr<AudioMixer> _mixer;
};
