/*
 * Checks how GameSettings turns stored integers and text into setting values, over an in-memory
 * preference store. The tests write through the settings object or straight into the store, and
 * mostly read back through the other side, so key names and conversions are both covered. The
 * captured log is a third thing to observe: a stored value that its setting cannot hold reads as
 * the default and is reported there. The last test needs no store and compares screen measurements
 * only.
 */
#include <gtest/gtest.h>

#include "persistence/GameSettings.h"
#include "platform/Log.h"
#include "platform/MemoryPreferences.h"
#include "platform/ScreenMetrics.h"

namespace {

using Setting = GameSettings::Setting;
using Difficulty = GameSettings::Difficulty;

class GameSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.SetCapture(true);
        log.SetStderrThreshold(static_cast<Log::Level>(100));
    }
    // Counts matching lines since the last ClearCaptured. The words around the key are part of the
    // prefix, so a longer key that merely begins with this one is not counted.
    int Reports(const std::string& key) const {
        int count = 0;
        for (const std::string& line : log.Captured())
            count += line.starts_with("The stored setting " + key + " is ") ? 1 : 0;
        return count;
    }

    // The store and the log are declared before the settings object because its initializer uses
    // both, and members are built in declaration order and destroyed in reverse.
    MemoryPreferences store;
    Log log;
    GameSettings settings{store, &log};
};

TEST_F(GameSettingsTest, FreshInstallReadsTheDefaultsAndHasNoKeys) {
    // Indexed by the enumerator's number, so it needs one entry per setting in enumeration order.
    // The Language entry is a placeholder: that setting is text and is compared separately after
    // the loop.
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
    // The fallback of -1 differs from both flag values, so a missing key cannot pass for a stored
    // one.
    EXPECT_EQ(store.GetInt("CapFPS", -1), 1);
}

TEST_F(GameSettingsTest, ToggleStartsFromTheDefaultAndFlushesEveryWrite) {
    // Nothing is stored yet, so the first toggle negates the default: MusicActive goes from on to
    // off and 0 is written, and the second toggle starts from that 0.
    EXPECT_FALSE(settings.ToggleValue(Setting::MusicActive));
    EXPECT_EQ(store.GetInt("MusicActive", -1), 0);
    EXPECT_TRUE(settings.ToggleValue(Setting::MusicActive));
    EXPECT_EQ(store.GetInt("MusicActive", -1), 1);
    EXPECT_TRUE(settings.ToggleValue(Setting::Debug));
    // Three toggles give three flushes, so writes are not batched.
    EXPECT_EQ(store.FlushCount(), 3);
}

TEST_F(GameSettingsTest, BoolReadsOfStoredValues) {
    struct Case {
        int stored;
        // Only values above zero read as true. This differs from the C++ conversion, where -1
        // would be true as well.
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
        // Values in range must survive GetDifficulty even where the basic level differs: 3 stays 3
        // there but gives Easy above. Out-of-range values such as -7 are left out because they
        // read as the default.
        if (c.stored >= 0 && c.stored < GameSettings::kDifficultyCount) {
            EXPECT_EQ(static_cast<int>(settings.GetDifficulty()), c.stored);
        }
    }
    settings.SetDifficulty(Difficulty::Tutorial);
    EXPECT_TRUE(settings.Tutorial());
}

TEST_F(GameSettingsTest, AValueNoSettingCanHoldReadsAsItsDefaultAndIsReportedOnce) {
    // A difficulty of 77 would be saved with every game, and every saved game then refused.
    struct Case {
        Setting setting;
        int32_t stored;
    } cases[] = {{Setting::Difficulty, 77},  {Setting::Difficulty, -1},
                 {Setting::Difficulty, 5},   {Setting::Difficulty, INT32_MIN},
                 {Setting::GamesPlayed, -3}, {Setting::Donations, INT32_MIN}};
    for (auto c : cases) {
        const std::string& key = GameSettings::KeyOf(c.setting);
        SCOPED_TRACE(key + " " + std::to_string(c.stored));
        // Four cases share the Difficulty key, so without clearing, the second one would count two
        // reports.
        log.ClearCaptured();
        // SetValue stores the number unchanged; the range is applied when the value is read.
        settings.SetValue(c.setting, c.stored);
        EXPECT_EQ(settings.GetValueInt(c.setting),
                  GameSettings::DefaultValue[static_cast<size_t>(c.setting)]);
        // The second read gives the default again but must not add a second report.
        EXPECT_EQ(settings.GetValueInt(c.setting),
                  GameSettings::DefaultValue[static_cast<size_t>(c.setting)]);
        EXPECT_EQ(Reports(key), 1);
        EXPECT_EQ(store.GetInt(key, 0), c.stored);  // the store is left as it is
    }
    store.SetInt("Difficulty", 77);
    EXPECT_EQ(settings.GetDifficulty(), Difficulty::Easy);
    settings.SetDifficulty(Difficulty::Custom);
    EXPECT_EQ(settings.GetDifficulty(), Difficulty::Custom);
    // The highest counts and every flag value stay as they are stored.
    settings.SetValue(Setting::GamesPlayed, INT32_MAX);
    EXPECT_EQ(settings.GetValueInt(Setting::GamesPlayed), INT32_MAX);
    // Flags have no range check on integer reads, so -1 comes back as -1 instead of the default.
    settings.SetValue(Setting::MusicActive, -1);
    EXPECT_EQ(settings.GetValueInt(Setting::MusicActive), -1);
}

TEST_F(GameSettingsTest, ClearDeletesEveryKeyAndTheDefaultsReturn) {
    // A key that belongs to no setting: clearing empties the whole store, not just the settings'
    // own keys.
    store.SetString("SomethingElse", "x");
    settings.SetValue(Setting::FirstGame, false);
    settings.SetValue(Setting::Language, "es");
    settings.SetValue(Setting::SocialAuthenticated, 0);
    settings.ClearSettings();
    EXPECT_TRUE(store.Values().empty());
    // FirstGame was stored as false, so reading 1 shows that the default is back.
    EXPECT_EQ(settings.GetValueInt(Setting::FirstGame), 1);
    EXPECT_FALSE(settings.HasValue(Setting::SocialAuthenticated));
    EXPECT_FALSE(settings.HasValue(Setting::Language));
}

TEST_F(GameSettingsTest, TextStoredUnderAnIntegerKeyReadsAsTheDefault) {
    // A value of the wrong type counts as no value: the result is the default 1, not 0.
    store.SetString("FocusDamage", "yes");
    EXPECT_EQ(settings.GetValueInt(Setting::FocusDamage), 1);
}

TEST(GameSettingsSafeArea, ComparesTheSafeAreaHeightWithTheScreen) {
    ScreenMetrics screen;
    screen.heightPixels = 960;
    screen.safeArea = {0, 0, 540, 960};
    EXPECT_FALSE(GameSettings::HasSafeArea(screen));
    // A height of 900 on a 960 pixel screen counts as a safe area; the equal heights above do not.
    screen.safeArea = {0, 40, 540, 900};
    EXPECT_TRUE(GameSettings::HasSafeArea(screen));
}

}  // namespace
