/*
 * Plays sound by letting SDL's audio thread pull mixed frames from an AudioMixer while the game's
 * calls add or stop voices in the same mixer. Those calls reach the mixer under DeviceLock, which
 * keeps the callback out meanwhile. A device id of 0 marks the silent state, in which they return
 * before touching the mixer.
 */
#include "platform/sdl/SdlAudioOutput.h"

#include <string>

#include "platform/Log.h"

SdlAudioOutput::SdlAudioOutput(Log& log) : _log(log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        _log.Warning(std::string("No audio device, playing silently: ") + SDL_GetError());
        return;
    }
    // Made before the device is opened, because the callback uses the mixer without checking that
    // it exists.
    _mixer = std::make_unique<AudioMixer>(kFrequency);
    SDL_AudioSpec wanted{};
    wanted.freq = kFrequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = AudioMixer::kOutputChannels;
    wanted.samples = kBufferFrames;
    wanted.callback = &SdlAudioOutput::FillBuffer;
    wanted.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware takes, so the mixer always
    // works in the one layout it knows.
    SDL_AudioSpec obtained{};
    _device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (_device == 0) {
        _log.Warning(std::string("The audio device cannot be opened, playing silently: ") +
                     SDL_GetError());
        _mixer.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL opens a device paused; the callback is first asked for samples after this call.
    SDL_PauseAudioDevice(_device, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    if (_device == 0) return;
    // Closing waits for the callback to finish, so the mixer outlives every use of it.
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::FillBuffer(void* output, Uint8* buffer, int length) {
    auto& self = *static_cast<SdlAudioOutput*>(output);
    // SDL gives the length in bytes and the mixer counts frames: a 16-bit stereo frame takes 4
    // bytes, so 4096 bytes are 1024 frames.
    const auto frames =
        static_cast<size_t>(length) / (sizeof(int16_t) * AudioMixer::kOutputChannels);
    self._mixer->Mix(reinterpret_cast<int16_t*>(buffer), frames);
}

int SdlAudioOutput::VoiceCount() const {
    if (_device == 0) return 0;
    DeviceLock lock(_device);
    return static_cast<int>(_mixer->VoiceCount());
}

int SdlAudioOutput::PlayingCount() const {
    if (_device == 0) return 0;
    DeviceLock lock(_device);
    return _mixer->PlayingCount();
}

void SdlAudioOutput::PlayOneShot(const AudioClip& clip, float volume) {
    if (_device == 0 || clip.samples.empty()) return;
    bool added = false;
    {
        // The lock ends with this block, so the warning below is put together and written without
        // holding up the audio thread.
        DeviceLock lock(_device);
        added = _mixer->AddSound(clip, volume);
    }
    if (added || _reportedFull) return;
    // Either the clip's layout is one the mixer does not play or every voice is busy.
    _log.Warning("The sound " + clip.name + " cannot be played (too many sounds at once, or " +
                 std::to_string(clip.channels) + " channels at " + std::to_string(clip.sampleRate) +
                 " Hz)");
    _reportedFull = true;
}

void SdlAudioOutput::StartMusic(const AudioClip& music) {
    StopMusic();
    // Records what the game asked for, not what is heard: it stays true on a silent device.
    _musicPlaying = true;
    if (_device == 0) return;
    bool started = false;
    {
        DeviceLock lock(_device);
        started = _mixer->StartMusic(music);
    }
    if (!started) _log.Warning("The music cannot be played: " + music.name);
}

void SdlAudioOutput::StopMusic() {
    _musicPlaying = false;
    if (_device == 0) return;
    DeviceLock lock(_device);
    _mixer->StopMusic();
}
