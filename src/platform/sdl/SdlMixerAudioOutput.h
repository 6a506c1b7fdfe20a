#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/IAudioOutput.h"

class Log;
struct Mix_Chunk;

// The audio device through SDL2_mixer: the music is streamed, converted to the device's
// format a block at a time as the device asks for it (so the loop is kept once, as made, and
// a loop whose samples are still being made plays silence until they are), and every
// one-shot sound takes a free channel, more channels being made when all are busy, so
// overlapping sounds all play. When the device cannot be opened it writes one diagnostic and
// behaves as a silent device.
class SdlMixerAudioOutput : public IAudioOutput {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kInitialChannels = 32;
    // A guard against a runaway caller, far above anything the game plays at once.
    static constexpr int kMaxChannels = 1024;

    explicit SdlMixerAudioOutput(Log& log);
    ~SdlMixerAudioOutput() override;
    SdlMixerAudioOutput(const SdlMixerAudioOutput&) = delete;
    SdlMixerAudioOutput& operator=(const SdlMixerAudioOutput&) = delete;

    void PlayOneShot(const AudioClip& clip, float volume) override;
    void StartMusic(const AudioClip& music) override;
    void StopMusic() override;
    bool IsMusicPlaying() const override { return _musicPlaying; }

    // Whether a real device is open (false: silent).
    bool IsOpen() const { return _open; }
    // Mixing channels allocated, the music's included.
    int ChannelCount() const { return _channels; }
    // Sounds playing now, the music's included.
    int PlayingCount() const;

private:
    // The music being played: its clip, where it has come to, and the conversion to the
    // device's format. Only the device's thread touches it while it is hooked in.
    struct MusicStream {
        AudioClip clip;
        AudioClip::Samples samples;
        size_t position = 0;
        SDL_AudioStream* conversion = nullptr;
        ~MusicStream();
    };
    // Fills the device's buffer with the next part of the music (SDL_mixer's music hook).
    static void StreamMusic(void* music, Uint8* buffer, int length);
    // Samples of the loop handed to the conversion at a time.
    static constexpr size_t kStreamBlock = 4096;

    // A clip converted to the device's format; the chunk points into `buffer`.
    struct Converted {
        std::shared_ptr<const std::vector<int16_t>> source;
        std::vector<uint8_t> buffer;
        Mix_Chunk* chunk = nullptr;
    };
    // The chunk of `clip`, converted once per sample buffer; null when it cannot be played.
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int FreeChannel();

    Log& _log;
    bool _open = false;
    bool _musicPlaying = false;
    bool _reportedFull = false;
    int _channels = 0;
    int _deviceFrequency = 0;
    uint16_t _deviceFormat = 0;
    int _deviceChannels = 0;
    std::unordered_map<const void*, Converted> _chunks;
    std::unique_ptr<MusicStream> _music;
};
