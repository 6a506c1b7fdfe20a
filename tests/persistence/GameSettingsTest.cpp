#include <gtest/gtest.h>

#include "persistence/GameSettings.h"
#include "platform/MemoryPreferences.h"
#include "platform/ScreenMetrics.h"

namespace {

using Setting = GameSettings::Setting;
using Difficulty = GameSettings::Difficulty;

class GameSettingsTest : public ::testing::Test {
protected:
    MemoryPreferences store;
    GameSettings settings{store};
};

TEST_F(GameSettingsTest, FreshInstallReadsTheDefaultsAndHasNoKeys) {
    const int expected[] = {0, 0, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < GameSettings::kSettingCount; ++i) {
        auto s = static_cast<Setting>(i);
        EXPECT_FALSE(settings.HasValue(s)) << GameSettings::KeyOf(s);
        if (s != Setting::Language) {
            EXPECT_EQ(settings.GetValueInt(s), expected[i]);
        }
    }
    EXPECT_EQ(settings.GetValueString(Setting::Language), "");
    EXPECT_TRUE(store.Values().empty());  // reading never writes a default
}

TEST_F(GameSettingsTest, KeysAreTheEnumerationNames) {
    EXPECT_EQ(GameSettings::KeyOf(Setting::Difficulty), "Difficulty");
    EXPECT_EQ(GameSettings::KeyOf(Setting::GamesPlayed), "GamesPlayed");
    settings.SetValue(Setting::CapFPS, true);
    EXPECT_EQ(store.GetInt("CapFPS", -1), 1);
}

TEST_F(GameSettingsTest, ToggleStartsFromTheDefaultAndFlushesEveryWrite) {
    EXPECT_FALSE(settings.ToggleValue(Setting::MusicActive));
    EXPECT_EQ(store.GetInt("MusicActive", -1), 0);
    EXPECT_TRUE(settings.ToggleValue(Setting::MusicActive));
    EXPECT_EQ(store.GetInt("MusicActive", -1), 1);
    EXPECT_TRUE(settings.ToggleValue(Setting::Debug));
    EXPECT_EQ(store.FlushCount(), 3);
}

TEST_F(GameSettingsTest, BoolReadsOfStoredValues) {
    struct Case {
        int stored;
        bool expected;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {INT32_MIN, false}};
    for (auto c : cases) {
        store.SetInt("SoundActive", c.stored);
        EXPECT_EQ(settings.GetValueBool(Setting::SoundActive), c.expected) << c.stored;
    }
}

TEST_F(GameSettingsTest, BasicDifficultyFallsBackToEasyForAnythingButTheThreeLevels) {
    struct Case {
        int stored;
        Difficulty basic;
    } cases[] = {{0, Difficulty::Easy}, {1, Difficulty::Medium}, {2, Difficulty::Hard},
                 {3, Difficulty::Easy}, {4, Difficulty::Easy},   {-7, Difficulty::Easy},
                 {99, Difficulty::Easy}};
    for (auto c : cases) {
        store.SetInt("Difficulty", c.stored);
        EXPECT_EQ(settings.GetBasicDifficulty(), c.basic) << c.stored;
        EXPECT_EQ(static_cast<int>(settings.GetDifficulty()), c.stored);
    }
    settings.SetDifficulty(Difficulty::Tutorial);
    EXPECT_TRUE(settings.Tutorial());
}

TEST_F(GameSettingsTest, ClearDeletesEveryKeyAndTheDefaultsReturn) {
    store.SetString("SomethingElse", "x");
    settings.SetValue(Setting::FirstGame, false);
    settings.SetValue(Setting::Language, "es");
    settings.SetValue(Setting::SocialAuthenticated, 0);
    settings.ClearSettings();
    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(settings.GetValueInt(Setting::FirstGame), 1);
    EXPECT_FALSE(settings.HasValue(Setting::SocialAuthenticated));
    EXPECT_FALSE(settings.HasValue(Setting::Language));
}

TEST_F(GameSettingsTest, TextStoredUnderAnIntegerKeyReadsAsTheDefault) {
    store.SetString("FocusDamage", "yes");
    EXPECT_EQ(settings.GetValueInt(Setting::FocusDamage), 1);
}

TEST(GameSettingsSafeArea, ComparesTheSafeAreaHeightWithTheScreen) {
    ScreenMetrics screen;
    screen.heightPixels = 960;
    screen.safeArea = {0, 0, 540, 960};
    EXPECT_FALSE(GameSettings::HasSafeArea(screen));
    screen.safeArea = {0, 40, 540, 900};
    EXPECT_TRUE(GameSettings::HasSafeArea(screen));
}

}  // namespace
