#include "services/SoundBank.h"

#include <future>
#include <memory>
#include <mutex>
#include <utility>

#include "services/Services.h"

namespace {

// The recipes are fixed, so a clip's samples are the same in every run of the process; they
// are made once per process and shared by every run's bank (tests make many runs, and the
// music alone takes a noticeable moment to synthesise in a debug build). Index kEffectCount
// is the music.
const AudioClip& SharedClip(int index) {
    static std::mutex mutex;
    static std::array<std::optional<AudioClip>, SoundBank::kEffectCount + 1> clips;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = clips[static_cast<size_t>(index)];
    if (!slot) {
        if (index == SoundBank::kEffectCount) {
            // The music takes a noticeable moment to make: it is made on a worker thread,
            // and a player plays silence until it is ready, so nothing waits for it.
            AudioClip music;
            music.name = "Music";
            music.lengthSeconds = SoundSynthesizer::kMusicSeconds;
            music.sampleRate = SoundSynthesizer::kSampleRate;
            music.channels = SoundSynthesizer::kChannels;
            music.pending =
                std::async(std::launch::async, [] {
                    return SoundBank::FromPcm(SoundSynthesizer().SynthesizeMusic()).samples;
                }).share();
            slot = std::move(music);
        } else {
            slot = SoundBank::FromPcm(SoundSynthesizer().SynthesizeEffect(index));
        }
    }
    return *slot;
}

}  // namespace

AudioClip SoundBank::FromPcm(PcmClip pcm) {
    AudioClip clip;
    clip.name = std::move(pcm.name);
    clip.lengthSeconds = pcm.LengthSeconds();
    clip.sampleRate = pcm.sampleRate;
    clip.channels = pcm.channels;
    clip.samples = std::make_shared<const std::vector<int16_t>>(std::move(pcm.samples));
    return clip;
}

const AudioClip* SoundBank::Effect(int soundId) {
    if (soundId < 0 || soundId >= kEffectCount) return nullptr;
    auto& slot = _effects[static_cast<size_t>(soundId)];
    if (!slot) slot = SharedClip(soundId);
    return &*slot;
}

const AudioClip& SoundBank::Music() {
    if (!_music) _music = SharedClip(kEffectCount);
    return *_music;
}

void SoundBank::PrepareAll() {
    for (int i = 0; i < kEffectCount; ++i) Effect(i);
    Music().WaitSamples();
}
