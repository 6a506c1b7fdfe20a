#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace {

// Volumes become integer gains of this many steps, so full volume passes samples unchanged.
constexpr int kGainBits = 12;
constexpr int32_t kUnityGain = 1 << kGainBits;

}  // namespace

AudioMixer::AudioMixer(int outputRate)
    : _outputRate(outputRate > 0 ? outputRate : 44100),
      _accumulator(kBlockFrames * kOutputChannels) {
    _voices.reserve(kMaxVoices);
}

bool AudioMixer::Playable(const AudioClip& clip) {
    return (clip.channels == 1 || clip.channels == 2) && clip.sampleRate > 0;
}

AudioMixer::Voice AudioMixer::MakeVoice(const AudioClip& clip, float volume, bool loops) const {
    Voice voice;
    voice.samples = clip.samples;
    voice.pending = clip.pending;
    voice.channels = clip.channels;
    voice.step =
        (static_cast<uint64_t>(clip.sampleRate) << 32) / static_cast<uint64_t>(_outputRate);
    voice.gain = static_cast<int32_t>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kUnityGain));
    voice.active = true;
    voice.loops = loops;
    // The window of a clip read from a file is made here, not in the audio thread (music
    // still being made may be read from the file it is kept in once it is ready).
    if (!clip.samples.InMemory() && (!clip.samples.empty() || clip.pending.valid())) {
        voice.window.resize(kWindowFrames * static_cast<size_t>(clip.channels));
    }
    return voice;
}

bool AudioMixer::AddSound(const AudioClip& clip, float volume) {
    if (!Playable(clip) || clip.samples.size() < size_t(clip.channels)) {
        return false;
    }
    Voice voice = MakeVoice(clip, volume, false);
    for (Voice& slot : _voices) {
        if (!slot.active) {
            slot = std::move(voice);
            return true;
        }
    }
    if (_voices.size() >= kMaxVoices) return false;
    _voices.push_back(std::move(voice));
    return true;
}

bool AudioMixer::StartMusic(const AudioClip& music, float volume) {
    StopMusic();
    if (!Playable(music)) return false;
    _music = MakeVoice(music, volume, true);
    return true;
}

void AudioMixer::StopMusic() {
    _music = Voice();
}

int AudioMixer::PlayingCount() const {
    int playing = _music.active ? 1 : 0;
    for (const Voice& voice : _voices) playing += voice.active ? 1 : 0;
    return playing;
}

void AudioMixer::Accumulate(Voice& voice, size_t frames) {
    // Music still being made: the samples are taken once they are ready. The pending result
    // keeps its own reference, so nothing is freed here.
    if (voice.samples.empty() && voice.pending.valid() &&
        voice.pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        voice.samples = voice.pending.get();
    }
    const int16_t* samples = voice.samples.data();
    const auto channels = static_cast<size_t>(voice.channels);
    // Whole frames only, so that the channels stay in step across the end of a loop.
    const uint64_t clipFrames = voice.samples.size() / channels;
    if (clipFrames == 0) {
        voice.active = voice.loops;
        return;
    }
    // Every streamed voice has its window from MakeVoice; without one it stays silent.
    if (!samples && voice.window.size() < channels) return;
    const uint64_t end = clipFrames << 32;
    int32_t* out = _accumulator.data();
    for (size_t frame = 0; frame < frames; ++frame) {
        if (voice.position >= end) {
            if (!voice.loops) {
                voice.active = false;
                return;
            }
            // The loop's last frame flows straight into its first.
            voice.position %= end;
        }
        const uint64_t at = voice.position >> 32;
        const int16_t* frameSamples =
            samples ? samples + at * channels : StreamedFrame(voice, at, clipFrames);
        const int32_t left = frameSamples[0];
        const int32_t right = channels == 2 ? frameSamples[1] : left;
        out[2 * frame] += (left * voice.gain) >> kGainBits;
        out[2 * frame + 1] += (right * voice.gain) >> kGainBits;
        voice.position += voice.step;
    }
    if (!voice.loops && voice.position >= end) voice.active = false;
}

const int16_t* AudioMixer::StreamedFrame(Voice& voice, uint64_t frame, uint64_t clipFrames) {
    const auto channels = static_cast<size_t>(voice.channels);
    if (frame < voice.windowFirst || frame >= voice.windowFirst + voice.windowFrames) {
        voice.windowFirst = frame;
        voice.windowFrames = std::min<uint64_t>(voice.window.size() / channels, clipFrames - frame);
        voice.samples.Read(static_cast<size_t>(frame) * channels,
                           static_cast<size_t>(voice.windowFrames) * channels, voice.window.data());
    }
    return voice.window.data() + static_cast<size_t>(frame - voice.windowFirst) * channels;
}

void AudioMixer::Mix(int16_t* out, size_t frames) {
    while (frames > 0) {
        const size_t block = std::min(frames, kBlockFrames);
        std::fill_n(_accumulator.begin(), block * kOutputChannels, 0);
        if (_music.active) Accumulate(_music, block);
        for (Voice& voice : _voices) {
            if (voice.active) Accumulate(voice, block);
        }
        for (size_t i = 0; i < block * kOutputChannels; ++i) {
            out[i] =
                static_cast<int16_t>(std::clamp<int32_t>(_accumulator[i], INT16_MIN, INT16_MAX));
        }
        out += block * kOutputChannels;
        frames -= block;
    }
}
