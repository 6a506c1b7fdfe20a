#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <vector>

#include "platform/IAudioOutput.h"

// Mixes one looping music clip and any number of one-shot sounds into interleaved 16-bit
// stereo at one output rate, each at its own volume, the sum clipped to the 16-bit range.
// Mono clips play in both channels; a clip at another rate is stepped through at its own pace.
//
// Not thread-safe by itself: the device calls Mix() from its own thread, so the owner runs
// every other call under the device's lock. Mix() never allocates, never waits and never
// drops the last reference to a clip's samples (finished voices keep theirs until the owner's
// thread reuses the voice), so the device's thread never touches the heap. Samples streamed
// from a file (the music) are read a window of some 0.1 s at a time into memory the voice
// was given when it started, from the page cache as a rule: the track is not held whole.
class AudioMixer {
public:
    static constexpr int kOutputChannels = 2;
    // Frames mixed per pass; a longer buffer is mixed in several passes.
    static constexpr size_t kBlockFrames = 1024;
    // A guard against a runaway caller, far above anything the game plays at once. Room for
    // this many voices is kept from the start, so adding one never moves the others.
    static constexpr size_t kMaxVoices = 1024;
    // Frames read at a time from a streamed clip: some 0.1 s of a stereo track at 44.1 kHz.
    static constexpr size_t kWindowFrames = 4096;

    explicit AudioMixer(int outputRate);

    // Starts `clip` once at `volume` (0..1); false when it has no samples, a layout the mixer
    // does not play, or every voice is busy.
    bool AddSound(const AudioClip& clip, float volume);
    // Loops `music` from its start at `volume`, in place of any music playing; while its
    // samples are still being made it plays silence. False for a layout the mixer does not play.
    bool StartMusic(const AudioClip& music, float volume = 1.0f);
    void StopMusic();

    // Writes `frames` stereo frames of the mix to `out` (2 * frames samples).
    void Mix(int16_t* out, size_t frames);

    // Voices made so far for one-shot sounds.
    size_t VoiceCount() const { return _voices.size(); }
    // Sounds playing now, the music included.
    int PlayingCount() const;

private:
    struct Voice {
        AudioClip::Samples samples;
        std::shared_future<AudioClip::Samples> pending;
        int channels = 1;
        // Position and step in frames of the clip, 32.32 fixed point.
        uint64_t position = 0;
        uint64_t step = uint64_t{1} << 32;
        int32_t gain = 0;
        bool active = false;
        bool loops = false;
        // Of samples streamed from a file: the frames read last, from `windowFirst` on.
        std::vector<int16_t> window;
        uint64_t windowFirst = 0;
        uint64_t windowFrames = 0;
    };

    static bool Playable(const AudioClip& clip);
    Voice MakeVoice(const AudioClip& clip, float volume, bool loops) const;
    // Adds `frames` frames of `voice` to the accumulator; ends a one-shot at its last frame.
    void Accumulate(Voice& voice, size_t frames);
    // The samples of frame `frame` of a streamed clip, read in with the frames after it when
    // they are not in its window.
    static const int16_t* StreamedFrame(Voice& voice, uint64_t frame, uint64_t clipFrames);

    int _outputRate;
    std::vector<Voice> _voices;
    Voice _music;
    std::vector<int32_t> _accumulator;
};
