#pragma once

#include <array>
#include <cstdint>
#include <string>

class IPreferences;
class Log;
class ScreenMetrics;

// The game's store of small persistent values (options, one-time flags, counters, the
// difficulty). Every read goes to the preferences store and every write is flushed at once;
// an absent key reads as its default, which is never written by itself. A stored value that
// no setting can hold (a difficulty of 77, a negative counter) reads as the default too, so
// that it never reaches the saved game; the first such read of a setting is logged.
class GameSettings {
public:
    enum class Setting : int32_t {
        Debug = 0,
        DebugTutorial = 1,
        FirstGame = 2,
        Difficulty = 3,
        MusicActive = 4,
        SoundActive = 5,
        AnimationsActive = 6,
        SocialAuthenticated = 7,
        Language = 8,
        Donations = 9,
        IAPsEnabled = 10,
        FPSCounter = 11,
        CapFPS = 12,
        SuggestedReviewShown = 13,
        FocusDamage = 14,
        DragAndDrop = 15,
        DragAndDropNotified = 16,
        GamesPlayed = 17,
    };
    static constexpr int kSettingCount = 18;

    enum class Difficulty : int32_t { Easy = 0, Medium = 1, Hard = 2, Tutorial = 3, Custom = 4 };
    static constexpr int32_t kDifficultyCount = 5;

    static constexpr std::array<int32_t, kSettingCount> DefaultValue = {0, 0, 1, 0, 1, 1, 1, 0, 0,
                                                                        0, 1, 0, 0, 0, 1, 0, 0, 0};

    // Out-of-range values are reported to `log` when given.
    explicit GameSettings(IPreferences& preferences, Log* log = nullptr)
        : _preferences(preferences), _log(log) {}

    // Whether `value` is one that `setting` can hold: a difficulty is one of the five, a
    // counter is not negative; a flag is any number (above 0 is on).
    static bool InRange(Setting setting, int32_t value);

    // The stored key of a setting: the exact text of its enumeration name.
    static const std::string& KeyOf(Setting setting);
    // The setting whose key is `name`, for the script runner; false when there is none.
    static bool FromName(const std::string& name, Setting& out);
    // The localization key of a difficulty's display name.
    static const char* DifficultyName(Difficulty difficulty);
    static bool DifficultyFromName(const std::string& name, Difficulty& out);

    bool HasValue(Setting setting) const;
    int32_t GetValueInt(Setting setting) const;
    bool GetValueBool(Setting setting) const { return GetValueInt(setting) > 0; }
    std::string GetValueString(Setting setting) const;
    void SetValue(Setting setting, bool value) { SetValue(setting, value ? 1 : 0); }
    void SetValue(Setting setting, int32_t value);
    void SetValue(Setting setting, Difficulty value) {
        SetValue(setting, static_cast<int32_t>(value));
    }
    void SetValue(Setting setting, const std::string& value);
    void SetValue(Setting setting, const char* value) { SetValue(setting, std::string(value)); }
    // Stores the opposite of the current value (default included) and returns it.
    bool ToggleValue(Setting setting);

    Difficulty GetDifficulty() const;
    void SetDifficulty(Difficulty difficulty) { SetValue(Setting::Difficulty, difficulty); }
    bool Tutorial() const { return GetDifficulty() == Difficulty::Tutorial; }
    // Easy, Medium or Hard as stored; Easy for anything else.
    Difficulty GetBasicDifficulty() const;
    // Deletes every key of the store, not only the settings, and flushes.
    void ClearSettings();
    static bool HasSafeArea(const ScreenMetrics& screen);

private:
    IPreferences& _preferences;
    Log* _log;
    // The settings whose out-of-range value was already reported in this run.
    mutable std::array<bool, kSettingCount> _reported{};
};
