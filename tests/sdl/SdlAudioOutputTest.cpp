/*
 * Plays synthesized clips through SdlAudioOutput on SDL drivers that need no sound hardware, and
 * checks the result in two ways. With the disk driver the mixed output lands in a raw file, which
 * is read back as 16-bit samples once the output object is gone. With the dummy driver, or one
 * that does not exist, the tests look at voice counts and captured log messages instead. The
 * driver is picked through the environment, so it has to be set before the SdlAudioOutput is
 * constructed.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "services/SoundBank.h"
#include "services/SoundSynthesizer.h"

namespace {

AudioClip Effect(int id) {
    return SoundBank::FromPcm(SoundSynthesizer().SynthesizeEffect(id));
}

// Each test chooses SDL's audio driver before the device is opened.
class SdlAudioOutputTest : public ::testing::Test {
protected:
    // Messages are captured so that tests can count and search them.
    SdlAudioOutputTest() {
        log.SetCapture(true);
        log.SetStderrThreshold(Log::Level::Error);
    }
    // The variable outlives the test that sets it, so a test that left this call out would run on
    // whatever driver the previous one chose.
    void UseDriver(const char* driver) { SDL_setenv("SDL_AUDIODRIVER", driver, 1); }
    Log log;
};

TEST_F(SdlAudioOutputTest, SoundsReachTheDiskDriverAsNonSilentAudio) {
    // The process id keeps test processes running at the same time from writing to one file.
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) /
                                       ("crewroll-audio-" + std::to_string(::getpid()) + ".raw");
    // A file left by an earlier run would otherwise pass for the output of this one.
    std::filesystem::remove(file);
    UseDriver("disk");
    SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        // The inner scope destroys the output before the file is read, so that the device is
        // closed and the file complete.
        SdlAudioOutput audio(log);
        ASSERT_TRUE(audio.IsOpen()) << SDL_GetError();
        audio.PlayOneShot(Effect(0), 0.7f);
        audio.PlayOneShot(Effect(4), 0.7f);
        audio.StartMusic(SoundBank::FromPcm(SoundSynthesizer().SynthesizeMusic()));
        // The device consumes audio in real time, so the test has to wait for something to be
        // written.
        SDL_Delay(400);
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "the disk driver wrote no file";
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    ASSERT_GT(bytes.size(), 4096u);
    size_t loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Joins two bytes, low one first: E8 03 gives 232 + 768 = 1000. Going through uint8_t
        // stops a low byte of 80 or more from being sign-extended over the high one.
        int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                              (static_cast<uint8_t>(bytes[i + 1]) << 8));
        if (sample > 1000 || sample < -1000) ++loud;
    }
    EXPECT_GT(loud, 1000u) << "the mixed output is silent";
}

TEST_F(SdlAudioOutputTest, MusicStillBeingMadePlaysSilenceThenLoopsWithoutAGap) {
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) /
                                       ("crewroll-music-" + std::to_string(::getpid()) + ".raw");
    std::filesystem::remove(file);
    UseDriver("disk");
    SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // A short mono loop of distinct samples, so that any gap or skip shows.
    std::vector<int16_t> loop(101);
    // The values run from 2000 to 7000 in steps of 50. None is zero, so the loop stands out from
    // silence, and the steps are far wider than the tolerance of one used below, so a sample
    // matches one position only.
    for (size_t i = 0; i < loop.size(); ++i) loop[i] = static_cast<int16_t>(2000 + 50 * i);
    std::promise<AudioClip::Samples> made;
    AudioClip music;
    music.name = "Music";
    music.lengthSeconds = static_cast<float>(loop.size()) / 44100.0f;
    // The clip carries a future in place of samples; the promise is fulfilled only after the music
    // has been started.
    music.pending = made.get_future().share();
    {
        SdlAudioOutput audio(log);
        ASSERT_TRUE(audio.IsOpen()) << SDL_GetError();
        audio.StartMusic(music);
        EXPECT_TRUE(audio.IsMusicPlaying());
        SDL_Delay(150);
        made.set_value(AudioClip::Samples(loop));
        SDL_Delay(250);
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "the disk driver wrote no file";
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    // Stereo frames: silence while the loop was being made, then the loop in both channels.
    size_t first = 0;
    while (first + 1 < out.size() && out[first] == 0 && out[first + 1] == 0) first += 2;
    // Counted in single samples, two to a frame: 4410 frames are 100 ms at 44100 Hz, which leaves
    // slack below the 150 ms waited before the samples were supplied.
    ASSERT_GT(first, 2 * 4410u) << "the music played before its samples were made";
    ASSERT_LT(first, out.size()) << "the music never played";
    // A conversion SDL makes for the hardware may round a sample by one.
    auto near = [](int16_t a, int16_t b) { return std::abs(a - b) <= 1; };
    // The music may come in at any point of the loop, so the first sound heard decides where the
    // comparison starts.
    auto found =
        std::find_if(loop.begin(), loop.end(), [&](int16_t v) { return near(v, out[first]); });
    ASSERT_NE(found, loop.end());
    size_t at = static_cast<size_t>(found - loop.begin());
    size_t frames = 0;
    // From there to the end of the file every frame must be the next sample of the loop, with
    // position 100 followed by 0. A gap, a skip or a repeated sample at the seam fails here.
    for (size_t i = first; i + 1 < out.size(); i += 2, ++frames, at = (at + 1) % loop.size()) {
        ASSERT_TRUE(near(out[i], loop[at])) << "frame " << frames << ": " << out[i];
        ASSERT_TRUE(near(out[i + 1], loop[at])) << "frame " << frames << ": " << out[i + 1];
    }
    // More than 1010 frames, about 23 ms of the 250 ms played, so the seam has been crossed many
    // times.
    EXPECT_GT(frames, 10 * loop.size()) << "the loop came round only a few times";
}

TEST_F(SdlAudioOutputTest, OverlappingSoundsAllGetAVoice) {
    UseDriver("dummy");
    SdlAudioOutput audio(log);
    ASSERT_TRUE(audio.IsOpen()) << SDL_GetError();
    // The music is long enough that none of these ends while the test runs.
    AudioClip longClip = SoundBank::FromPcm(SoundSynthesizer().SynthesizeMusic());
    audio.StartMusic(longClip);
    constexpr int kSounds = 40;
    for (int i = 0; i < kSounds; ++i) audio.PlayOneShot(longClip, 0.7f);
    // The music is left out of the voice count but included in the playing count, hence 40 and 41.
    EXPECT_EQ(audio.VoiceCount(), kSounds);
    EXPECT_EQ(audio.PlayingCount(), kSounds + 1);

    // Starting the music again restarts it in its own voice; stopping halts only it.
    audio.StartMusic(longClip);
    EXPECT_EQ(audio.PlayingCount(), kSounds + 1);
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.PlayingCount(), kSounds);
    EXPECT_TRUE(log.Captured().empty());
}

TEST_F(SdlAudioOutputTest, WithoutADeviceItIsSilentAfterOneDiagnostic) {
    UseDriver("no-such-driver");
    SdlAudioOutput audio(log);
    EXPECT_FALSE(audio.IsOpen());
    audio.PlayOneShot(Effect(0), 0.7f);
    audio.StartMusic(Effect(1));
    // The music counts as started even with no device to play it, until StopMusic is called.
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.PlayingCount(), 0);
    // The failed opening and the three calls after it add up to a single message.
    EXPECT_EQ(log.Captured().size(), 1u);
    EXPECT_TRUE(log.HasCaptured("playing silently"));
}

}  // namespace
