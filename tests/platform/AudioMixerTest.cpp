/*
 * Checks the mixer's output sample by sample: short clips with hand-picked values are given to an
 * AudioMixer running at 44100 Hz, and the interleaved left and right samples it returns are
 * compared with exact numbers. No audio device is needed, because Mix fills a buffer passed in by
 * the caller. Each call to Mixed goes on where the last one stopped, so the order of calls within
 * a test is part of what it checks. Clips come from memory, from a future that is still pending,
 * or from a file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "platform/AudioMixer.h"
#include "platform/ReadOnlyFile.h"

namespace {

// The default rate equals that of the mixers in these tests, so one clip frame lasts one output
// frame. The samples are interleaved: four of them with two channels make two frames.
AudioClip Clip(std::vector<int16_t> samples, int channels = 1, int rate = 44100) {
    AudioClip clip;
    clip.name = "Test";
    clip.channels = channels;
    clip.sampleRate = rate;
    clip.samples = AudioClip::Samples(std::move(samples));
    return clip;
}

// `frames` stereo frames of the mix, as the device would get them.
std::vector<int16_t> Mixed(AudioMixer& mixer, size_t frames) {
    // Filled with a value that is not silence, so a sample that Mix fails to write shows up as
    // 12345 and cannot pass for a zero.
    std::vector<int16_t> out(frames * AudioMixer::kOutputChannels, 12345);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(AudioMixerTest, SoundsAddUpAtTheirVolumesAndClipAtTheRange) {
    struct Case {
        int16_t first, second;
        float firstVolume, secondVolume;
        int16_t expected;
    };
    // The sums exceed 16 bits on purpose in the last two rows: 30000 + 30000 is 60000 and must
    // stop at 32767, and -60000 must stop at -32768.
    const Case cases[] = {
        {1000, 2000, 1.0f, 1.0f, 3000},           // plain sum
        {1000, -400, 1.0f, 1.0f, 600},            // opposite signs cancel
        {8000, 0, 0.5f, 1.0f, 4000},              // volume scales
        {8000, 8000, 0.0f, 1.0f, 8000},           // silent sound adds nothing
        {8000, 8000, 2.0f, -1.0f, 8000},          // volumes outside 0..1 are clamped
        {30000, 30000, 1.0f, 1.0f, INT16_MAX},    // clipped high, not wrapped
        {-30000, -30000, 1.0f, 1.0f, INT16_MIN},  // clipped low
    };
    for (const Case& c : cases) {
        // A new mixer for each row, so no voice of an earlier row is heard.
        AudioMixer mixer(44100);
        ASSERT_TRUE(mixer.AddSound(Clip({c.first, c.first}), c.firstVolume));
        ASSERT_TRUE(mixer.AddSound(Clip({c.second, c.second}), c.secondVolume));
        // Both clips repeat one value over two frames, so all four output samples must equal the
        // expected sum.
        std::vector<int16_t> out = Mixed(mixer, 2);
        for (int16_t sample : out) {
            EXPECT_EQ(sample, c.expected) << c.first << " + " << c.second;
        }
    }
}

TEST(AudioMixerTest, StereoClipsKeepTheirChannelsAndMonoPlaysInBoth) {
    AudioMixer mixer(44100);
    ASSERT_TRUE(mixer.AddSound(Clip({100, -200, 300, -400}, 2), 1.0f));
    ASSERT_TRUE(mixer.AddSound(Clip({10, 20}, 1), 1.0f));
    // The mono sample is added to both sides: 100 + 10 and -200 + 10 in the first frame, 300 + 20
    // and -400 + 20 in the second.
    EXPECT_EQ(Mixed(mixer, 2), (std::vector<int16_t>{110, -190, 320, -380}));
}

TEST(AudioMixerTest, AClipEndingMidBufferLeavesSilenceAndFreesItsVoice) {
    AudioMixer mixer(44100);
    ASSERT_TRUE(mixer.AddSound(Clip({500, 600, 700}), 1.0f));
    EXPECT_EQ(mixer.PlayingCount(), 1);
    // Three frames are played into a buffer of five, so the last two frames, four samples, must be
    // zeros.
    EXPECT_EQ(Mixed(mixer, 5), (std::vector<int16_t>{500, 500, 600, 600, 700, 700, 0, 0, 0, 0}));
    EXPECT_EQ(mixer.PlayingCount(), 0);
    // The finished voice is reused rather than a new one made.
    ASSERT_TRUE(mixer.AddSound(Clip({1}), 1.0f));
    EXPECT_EQ(mixer.VoiceCount(), 1u);
}

TEST(AudioMixerTest, ABufferLongerThanOneBlockIsMixedWhole) {
    AudioMixer mixer(44100);
    // Two whole blocks and a short one of 7 frames, so both the step between blocks and the
    // remainder are covered.
    const size_t frames = AudioMixer::kBlockFrames * 2 + 7;
    std::vector<int16_t> ramp(frames);
    // Each sample is its own frame number, so a block that is skipped or repeated shows where it
    // happened.
    for (size_t i = 0; i < frames; ++i) ramp[i] = static_cast<int16_t>(i);
    ASSERT_TRUE(mixer.AddSound(Clip(ramp), 1.0f));
    // Asks for one frame more than the clip has; that frame must be silent.
    std::vector<int16_t> out = Mixed(mixer, frames + 1);
    for (size_t i = 0; i < frames; ++i) ASSERT_EQ(out[2 * i], ramp[i]) << "frame " << i;
    EXPECT_EQ(out[2 * frames], 0);
}

TEST(AudioMixerTest, PendingMusicPlaysSilenceUntilReadyThenLoopsWithoutAGap) {
    AudioMixer mixer(44100);
    // The promise plays the part of the code that produces the music later: nothing can be heard
    // until its value is set.
    std::promise<AudioClip::Samples> made;
    AudioClip music;
    music.channels = 1;
    music.pending = made.get_future().share();
    ASSERT_TRUE(mixer.StartMusic(music, 0.5f));
    // Music counts as playing while its samples are still pending.
    EXPECT_EQ(mixer.PlayingCount(), 1);
    EXPECT_EQ(Mixed(mixer, 3), std::vector<int16_t>(6, 0));

    made.set_value(AudioClip::Samples(std::vector<int16_t>{2, 4, 6}));
    // Half volume turns 2, 4, 6 into 1, 2, 3. The first value is 1, so the silent frames before
    // did not use up any music, and seven frames are two rounds and one frame more.
    EXPECT_EQ(Mixed(mixer, 7), (std::vector<int16_t>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 1, 1}));

    // A sound plays over the music; stopping the music leaves the sound.
    ASSERT_TRUE(mixer.AddSound(Clip({100, 100}), 1.0f));
    // After seven frames the loop stands at its second sample: 4 at half volume is 2, plus 100
    // from the sound.
    EXPECT_EQ(Mixed(mixer, 1), (std::vector<int16_t>{102, 102}));
    mixer.StopMusic();
    EXPECT_EQ(Mixed(mixer, 2), (std::vector<int16_t>{100, 100, 0, 0}));
}

TEST(AudioMixerTest, MusicStreamedFromAFilePlaysAsTheSameSamplesHeldInMemory) {
    // A stereo loop of distinct samples after a header, as the music cache keeps it, longer
    // than the frames read at a time.
    std::vector<int16_t> loop(2 * (AudioMixer::kWindowFrames + 700));
    // The cast wraps at 16 bits. Because 41 is odd, a value comes back only after 65536 samples,
    // so reading from a wrong place is noticed.
    for (size_t i = 0; i < loop.size(); ++i) loop[i] = static_cast<int16_t>(i * 41 - 20000);
    const std::string header(24, 'h');
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("crewroll-mixer-" + std::to_string(::getpid()) + ".pcm");
    // Kept as a lambda because the file is removed after the first part and needed again for the
    // second.
    auto write = [&] {
        std::ofstream(path, std::ios::binary)
            << header
            << std::string(reinterpret_cast<const char*>(loop.data()),
                           loop.size() * sizeof(int16_t));
    };
    write();
    AudioClip streamed = Clip({}, 2);
    // The samples begin right after the 24 header bytes; their length is given as a count of
    // samples, not bytes.
    streamed.samples =
        AudioClip::Samples(ReadOnlyFile::Open(path.string(), 1 << 20), header.size(), loop.size());
    ASSERT_EQ(streamed.samples.size(), loop.size());
    // The clip alone keeps the file open: it may go.
    std::filesystem::remove(path);

    AudioMixer fromFile(44100);
    AudioMixer fromMemory(44100);
    ASSERT_TRUE(fromFile.StartMusic(streamed, 0.8f));
    ASSERT_TRUE(fromMemory.StartMusic(Clip(loop, 2), 0.8f));
    // Past the end of the loop, in blocks that do not divide it.
    for (int pass = 0; pass < 20; ++pass) {
        EXPECT_EQ(Mixed(fromFile, 333), Mixed(fromMemory, 333)) << "pass " << pass;
    }

    // A file cut short in place while it plays gives silence where its samples went.
    write();
    streamed.samples =
        AudioClip::Samples(ReadOnlyFile::Open(path.string(), 1 << 20), header.size(), loop.size());
    // Cut only after the clip was made, so the clip still counts on the full length. Eight bytes
    // would hold two stereo frames, yet all three frames are expected to be silent.
    std::filesystem::resize_file(path, header.size() + 8);
    AudioMixer cut(44100);
    ASSERT_TRUE(cut.StartMusic(streamed, 1.0f));
    EXPECT_EQ(Mixed(cut, 3), (std::vector<int16_t>(6, 0)));
    std::filesystem::remove(path);
}

TEST(AudioMixerTest, StartingTheMusicAgainRestartsItFromTheBeginning) {
    AudioMixer mixer(44100);
    AudioClip loop = Clip({10, 20, 30});
    ASSERT_TRUE(mixer.StartMusic(loop));
    EXPECT_EQ(Mixed(mixer, 2), (std::vector<int16_t>{10, 10, 20, 20}));
    // Going on from the old position would give 30 next; a restart gives 10. The count of 1 shows
    // that the second start replaces the first and does not play on top of it.
    ASSERT_TRUE(mixer.StartMusic(loop));
    EXPECT_EQ(mixer.PlayingCount(), 1);
    EXPECT_EQ(Mixed(mixer, 1), (std::vector<int16_t>{10, 10}));
}

TEST(AudioMixerTest, ClipsAtAnotherRateAreSteppedAtTheirOwnPace) {
    AudioMixer mixer(44100);
    // At half the mixer's rate each sample lasts two output frames, so four samples fill eight
    // frames and the ninth is silent.
    ASSERT_TRUE(mixer.AddSound(Clip({1, 2, 3, 4}, 1, 22050), 1.0f));
    EXPECT_EQ(Mixed(mixer, 9),
              (std::vector<int16_t>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 0, 0}));
}

TEST(AudioMixerTest, RefusesWhatItCannotPlayAndCapsItsVoices) {
    AudioMixer mixer(44100);
    EXPECT_FALSE(mixer.AddSound(AudioClip{}, 1.0f));                  // no samples
    EXPECT_FALSE(mixer.AddSound(Clip({1, 2, 3, 4, 5, 6}, 3), 1.0f));  // three channels
    EXPECT_FALSE(mixer.AddSound(Clip({1, 2}, 1, 0), 1.0f));           // no rate
    EXPECT_FALSE(mixer.StartMusic(Clip({1, 2}, 5)));
    // A refused clip must not leave a voice occupied.
    EXPECT_EQ(mixer.PlayingCount(), 0);

    // Mix is never called in this test, so no clip ends and each voice stays taken.
    AudioClip longClip = Clip(std::vector<int16_t>(64, 1));
    for (size_t i = 0; i < AudioMixer::kMaxVoices; ++i) ASSERT_TRUE(mixer.AddSound(longClip, 0.1f));
    // With all voices busy a further sound is refused, not swapped for one already playing.
    EXPECT_FALSE(mixer.AddSound(longClip, 0.1f));
    EXPECT_EQ(mixer.PlayingCount(), static_cast<int>(AudioMixer::kMaxVoices));
}

}  // namespace
