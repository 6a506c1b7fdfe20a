#include "platform/sdl/SdlMixerAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/Log.h"

SdlMixerAudioOutput::SdlMixerAudioOutput(Log& log) : _log(log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        _log.Warning(std::string("No audio device, playing silently: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
        _log.Warning(std::string("The audio device cannot be opened, playing silently: ") +
                     Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    _deviceFrequency = frequency;
    _deviceFormat = format;
    _deviceChannels = channels;
    _channels = Mix_AllocateChannels(kInitialChannels);
    _open = true;
}

SdlMixerAudioOutput::MusicStream::~MusicStream() {
    if (conversion) SDL_FreeAudioStream(conversion);
}

SdlMixerAudioOutput::~SdlMixerAudioOutput() {
    if (!_open) return;
    StopMusic();
    Mix_HaltChannel(-1);
    for (auto& [key, converted] : _chunks) Mix_FreeChunk(converted.chunk);
    _chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerAudioOutput::PlayingCount() const {
    return _open ? Mix_Playing(-1) + (_music ? 1 : 0) : 0;
}

Mix_Chunk* SdlMixerAudioOutput::ChunkFor(const AudioClip& clip) {
    if (!clip.samples || clip.samples->empty() || clip.channels <= 0 || clip.sampleRate <= 0) {
        return nullptr;
    }
    auto found = _chunks.find(clip.samples.get());
    if (found != _chunks.end()) return found->second.chunk;

    // The game's clips are 16-bit at 44.1 kHz; the device may want another layout, so each
    // buffer is converted once and kept (the game has 15 clips).
    const size_t bytes = clip.samples->size() * sizeof(int16_t);
    SDL_AudioCVT cvt;
    int needed =
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate,
                          _deviceFormat, static_cast<Uint8>(_deviceChannels), _deviceFrequency);
    if (needed < 0) {
        _log.Warning("The sound " + clip.name + " cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    Converted converted;
    converted.source = clip.samples;
    converted.buffer.resize(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(converted.buffer.data(), clip.samples->data(), bytes);
    size_t length = bytes;
    if (needed > 0) {
        cvt.buf = converted.buffer.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            _log.Warning("The sound " + clip.name + " cannot be converted: " + SDL_GetError());
            return nullptr;
        }
        length = static_cast<size_t>(cvt.len_cvt);
    }
    converted.buffer.resize(length);
    converted.chunk = Mix_QuickLoad_RAW(converted.buffer.data(), static_cast<Uint32>(length));
    if (!converted.chunk) {
        _log.Warning("The sound " + clip.name + " cannot be loaded: " + Mix_GetError());
        return nullptr;
    }
    // The chunk points into the buffer, which stays where it is inside the map's node.
    auto placed = _chunks.emplace(clip.samples.get(), std::move(converted));
    return placed.first->second.chunk;
}

int SdlMixerAudioOutput::FreeChannel() {
    // Only this thread starts sounds, so a channel found idle stays idle until it is used.
    for (;;) {
        for (int channel = 0; channel < _channels; ++channel) {
            if (!Mix_Playing(channel)) return channel;
        }
        if (_channels >= kMaxChannels) return -1;
        _channels = Mix_AllocateChannels(std::min(kMaxChannels, _channels * 2));
    }
}

void SdlMixerAudioOutput::PlayOneShot(const AudioClip& clip, float volume) {
    if (!_open) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    int channel = FreeChannel();
    if (channel < 0) {
        if (!_reportedFull) _log.Warning("Too many sounds at once; some are not played");
        _reportedFull = true;
        return;
    }
    // The volume is set before the channel starts, so no sample plays at another level.
    Mix_Volume(channel,
               static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, chunk, 0) < 0) {
        _log.Warning("The sound " + clip.name + " cannot be played: " + Mix_GetError());
    }
}

void SdlMixerAudioOutput::StartMusic(const AudioClip& music) {
    StopMusic();
    _musicPlaying = true;
    if (!_open || music.channels <= 0 || music.sampleRate <= 0) return;
    auto stream = std::make_unique<MusicStream>();
    stream->clip = music;
    stream->conversion =
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(music.channels), music.sampleRate,
                           _deviceFormat, static_cast<Uint8>(_deviceChannels), _deviceFrequency);
    if (!stream->conversion) {
        _log.Warning("The music cannot be converted: " + std::string(SDL_GetError()));
        return;
    }
    _music = std::move(stream);
    Mix_HookMusic(&SdlMixerAudioOutput::StreamMusic, _music.get());
}

void SdlMixerAudioOutput::StopMusic() {
    _musicPlaying = false;
    if (!_music) return;
    // Once the hook is gone (SDL_mixer changes it under the device's lock), the device's
    // thread no longer reads the stream.
    Mix_HookMusic(nullptr, nullptr);
    _music.reset();
}

void SdlMixerAudioOutput::StreamMusic(void* music, Uint8* buffer, int length) {
    auto& stream = *static_cast<MusicStream*>(music);
    // The buffer comes silent; it stays so until the loop's samples are made.
    if (!stream.samples) stream.samples = stream.clip.ReadySamples();
    if (!stream.samples || stream.samples->empty()) return;
    const std::vector<int16_t>& samples = *stream.samples;
    // Whole frames only, so that the channels stay in step across the end of the loop.
    const auto frame = static_cast<size_t>(stream.clip.channels);
    const size_t loop = samples.size() - samples.size() % frame;
    if (loop == 0) return;
    int filled = 0;
    while (filled < length) {
        int got = SDL_AudioStreamGet(stream.conversion, buffer + filled, length - filled);
        if (got < 0) return;
        filled += got;
        if (filled >= length) break;
        // The loop is handed on without a gap: its last sample flows into its first.
        size_t count = std::min(kStreamBlock * frame, loop - stream.position);
        if (SDL_AudioStreamPut(stream.conversion, samples.data() + stream.position,
                               static_cast<int>(count * sizeof(int16_t))) != 0) {
            return;
        }
        stream.position = (stream.position + count) % loop;
    }
}
