/*
 * Runs the audio object inside a small scene and reads what reached the fake audio device of the
 * game harness. StartScene registers and loads that scene, then fetches the AudioMaster from the
 * shared services. One-shot sounds appear as temporary child nodes of the scene root, which
 * OneShotPlayers counts while Tick moves time forward. Music is followed through the device's
 * playing flag and its count of starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/IAudioOutput.h"
#include "services/AudioMaster.h"
#include "services/Services.h"
#include "services/SoundSynthesizer.h"
#include "support/GameHarness.h"

namespace {

using SoundId = AudioMaster::SoundId;
using Setting = GameSettings::Setting;

// A scene holding only its audio object, as every real scene does.
class AudioMasterTest : public GameHarness {
protected:
    static constexpr const char* kScene = "AudioTest";

    // Settings that matter at scene start, such as MusicActive, must be set before this call,
    // because loading the scene is what starts the music.
    void StartScene() {
        engine().RegisterScene(kScene, [](Engine&) {
            auto root = std::make_unique<Node>("AudioTestRoot");
            root->CreateChild("AudioMaster").AddBehaviour<AudioMaster>();
            return root;
        });
        LoadScene(kScene);
        master = Services::Of(engine()).audioMaster;
        ASSERT_NE(master, nullptr);
    }

    int OneShotPlayers() {
        int count = 0;
        for (auto& child : engine().Root()->Children()) {
            // A player already marked as destroyed may still be in the list, so it is left out of
            // the count.
            if (child->Name() == AudioMaster::kOneShotName && !child->IsDestroyed()) ++count;
        }
        return count;
    }

    // Not owned here: the scene's object holds it, and the pointer is stale once that object is
    // destroyed.
    AudioMaster* master = nullptr;
};

TEST_F(AudioMasterTest, WithSoundOffNoRequestMakesATemporaryPlayer) {
    settings().SetValue(Setting::SoundActive, false);
    StartScene();
    // Each id goes through both ways of asking, the member and the static call, since either could
    // miss the setting.
    for (int id = 0; id < AudioMaster::kSoundCount; ++id) {
        master->PlaysSound(static_cast<SoundId>(id));
        AudioMaster::Play(engine(), static_cast<SoundId>(id));
    }
    EXPECT_EQ(OneShotPlayers(), 0);
    EXPECT_TRUE(device->audio.played.empty());
    // The setting is read at every request: turning it on takes effect at the next one.
    settings().SetValue(Setting::SoundActive, true);
    master->PlaysSound(SoundId::Heal);
    EXPECT_EQ(OneShotPlayers(), 1);
}

TEST_F(AudioMasterTest, OneShotPlaysAtSevenTenthsAndLivesForTheClipLength) {
    StartScene();
    const AudioClip* laser = master->GetSound(SoundId::Laser);
    ASSERT_NE(laser, nullptr);
    // The test needs a laser clip long enough to leave time between the checks below.
    ASSERT_GT(laser->lengthSeconds, 0.1f);
    master->PlaysSound(SoundId::Laser);
    master->PlaysSound(SoundId::Click);  // overlaps: a second player of its own
    ASSERT_EQ(device->audio.played.size(), 2u);
    EXPECT_EQ(device->audio.played[0].name, "Laser");
    EXPECT_FLOAT_EQ(device->audio.played[0].volume, 0.7f);
    EXPECT_FLOAT_EQ(device->audio.played[1].volume, 0.7f);
    EXPECT_EQ(OneShotPlayers(), 2);

    const float click = master->GetSound(SoundId::Click)->lengthSeconds;
    // Makes sure that the click has ended while the laser still plays; otherwise the count of 1
    // below could not be seen.
    ASSERT_LT(click + 2 * kStep, laser->lengthSeconds);
    Tick(click + 2 * kStep);
    EXPECT_EQ(OneShotPlayers(), 1) << "the shorter sound's player is removed first";
    // Brings the time since the start to the laser's length less two steps. The next Tick goes to
    // two steps past it, so the removal is pinned to within two steps on either side.
    Tick(laser->lengthSeconds - click - 4 * kStep);
    EXPECT_EQ(OneShotPlayers(), 1) << "removed before the clip has played";
    Tick(4 * kStep);
    EXPECT_EQ(OneShotPlayers(), 0);
    // Asked by name too, because the count skips players that are only marked as destroyed.
    EXPECT_EQ(Find(AudioMaster::kOneShotName), nullptr);
}

TEST_F(AudioMasterTest, GetSoundBindsEveryIdToItsClipAndNothingOutside) {
    StartScene();
    for (int id = 0; id < AudioMaster::kSoundCount; ++id) {
        const AudioClip* clip = master->GetSound(static_cast<SoundId>(id));
        ASSERT_NE(clip, nullptr) << id;
        // Sound ids and the synthesizer's effect names must keep the same order.
        EXPECT_EQ(clip->name, SoundSynthesizer::EffectName(id));
        EXPECT_GT(clip->lengthSeconds, 0.0f);
        EXPECT_FALSE(clip->samples.empty());
    }
    // Once a sound with id 14 is added this list and the message below must move up, or the test
    // fails.
    for (int id : {-1, 14, 1000}) {
        EXPECT_EQ(master->GetSound(static_cast<SoundId>(id)), nullptr) << id;
        master->PlaysSound(static_cast<SoundId>(id));
    }
    EXPECT_EQ(OneShotPlayers(), 0);
    EXPECT_TRUE(device->log.HasCaptured("No sound for the sound id 14"));
}

TEST_F(AudioMasterTest, MusicFollowsTheSettingAndRestartsFromTheBeginning) {
    StartScene();
    EXPECT_TRUE(device->audio.musicPlaying) << "MusicActive is on by default";
    EXPECT_EQ(device->audio.musicName, "Music");
    EXPECT_EQ(device->audio.musicStarts, 1);

    master->SetMusicActive(false);
    EXPECT_FALSE(device->audio.musicPlaying);
    master->SetMusicActive(true);
    EXPECT_TRUE(device->audio.musicPlaying);
    EXPECT_EQ(device->audio.musicStarts, 2) << "turning it on starts it again from the start";

    // Each scene's audio object restarts the music when its scene starts.
    LoadScene(kScene);
    // One start from the first load, one from turning the music on and one from this load.
    EXPECT_EQ(device->audio.musicStarts, 3);
    EXPECT_TRUE(device->audio.musicPlaying);
}

TEST_F(AudioMasterTest, MusicOffAtSceneStartStaysSilent) {
    // Set before the scene starts; set later it would not keep the first start from happening.
    settings().SetValue(Setting::MusicActive, false);
    StartScene();
    EXPECT_FALSE(device->audio.musicPlaying);
    EXPECT_EQ(device->audio.musicStarts, 0);
}

TEST_F(AudioMasterTest, SharedInstanceEndsWithItsObject) {
    StartScene();
    Node* holder = Find("AudioMaster");
    // Hiding and showing the object again neither drops the instance nor restarts the music.
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_EQ(Services::Of(engine()).audioMaster, master);
    EXPECT_EQ(device->audio.musicStarts, 1);

    holder->Destroy();
    // The checks wait one step, so Destroy need not take effect at once.
    Tick(kStep);
    EXPECT_EQ(Services::Of(engine()).audioMaster, nullptr);
    EXPECT_FALSE(device->audio.musicPlaying);
    AudioMaster::Play(engine(), SoundId::Click);  // no audio object: nothing, no crash
    EXPECT_TRUE(device->audio.played.empty());
    EXPECT_EQ(OneShotPlayers(), 0);
}

TEST_F(AudioMasterTest, TestSceneButtonClicks) {
    // Loads a scene of the game instead of StartScene, so master stays null and only the device is
    // checked.
    LoadScene("Scenes/Test");
    Tick(kStep);  // the scene's controller hooks the button up when it starts
    Tap("TestButton");
    // Exactly one: a tap must not be heard twice.
    ASSERT_EQ(device->audio.played.size(), 1u);
    EXPECT_EQ(device->audio.played[0].name, "Click");
}

}  // namespace
