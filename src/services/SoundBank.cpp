#include "services/SoundBank.h"

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "services/MusicCache.h"
#include "services/Services.h"

namespace {

// Where the music is kept between runs (KeepMusicIn); empty: nowhere.
struct MusicFolder {
    std::mutex mutex;
    std::string folder;
    Log* log = nullptr;
};
MusicFolder& KeptMusic() {
    static MusicFolder kept;
    return kept;
}

// The music: played from the cache folder when it was kept there by this version of the
// synthesizer, otherwise made on a worker thread (and kept for the next run), so nothing
// waits for it.
AudioClip MakeMusic() {
    AudioClip music;
    music.name = "Music";
    music.lengthSeconds = SoundSynthesizer::kMusicSeconds;
    music.sampleRate = SoundSynthesizer::kSampleRate;
    music.channels = SoundSynthesizer::kChannels;
    std::string folder;
    Log* log = nullptr;
    {
        std::lock_guard<std::mutex> lock(KeptMusic().mutex);
        folder = KeptMusic().folder;
        log = KeptMusic().log;
    }
    music.samples = MusicCache(folder, log).Load();
    if (!music.samples.empty()) return music;
    music.pending = std::async(std::launch::async, [folder] {
                        const MusicCache cache(folder, nullptr);
                        std::vector<int16_t> made = SoundSynthesizer().SynthesizeMusic().samples;
                        // A failure to keep it only costs the next start the same wait.
                        cache.Store(made);
                        // Played from the file just kept, so that the copy made here is freed.
                        SampleData kept = cache.Load();
                        return kept.empty() ? SampleData(std::move(made)) : kept;
                    }).share();
    return music;
}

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
            // A player plays silence until the samples are made.
            slot = MakeMusic();
        } else {
            slot = SoundBank::FromPcm(SoundSynthesizer().SynthesizeEffect(index));
        }
    }
    return *slot;
}

}  // namespace

void SoundBank::KeepMusicIn(const std::string& folder, Log& log) {
    std::lock_guard<std::mutex> lock(KeptMusic().mutex);
    KeptMusic().folder = folder;
    KeptMusic().log = &log;
}

AudioClip SoundBank::FromPcm(PcmClip pcm) {
    AudioClip clip;
    clip.name = std::move(pcm.name);
    clip.lengthSeconds = pcm.LengthSeconds();
    clip.sampleRate = pcm.sampleRate;
    clip.channels = pcm.channels;
    clip.samples = AudioClip::Samples(std::move(pcm.samples));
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
