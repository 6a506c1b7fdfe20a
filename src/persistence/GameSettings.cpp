/*
 * Reads and writes small settings in a preferences store, using the number of a Setting as the
 * index into its key, its default and its reported flag. Integer reads pass through GetValueInt,
 * which replaces a value the setting cannot hold with the default; the boolean and difficulty
 * getters build on it. Writes go straight to the store and are flushed, without a range check.
 */
#include "persistence/GameSettings.h"

#include "platform/IPreferences.h"
#include "platform/Log.h"
#include "platform/ScreenMetrics.h"

namespace {
const std::array<std::string, GameSettings::kSettingCount>& Keys() {
    // The order must match the numbers of Setting and the order of DefaultValue: index 3 is
    // "Difficulty" in all three. Changing a text here would leave values stored under the old key
    // unread.
    static const std::array<std::string, GameSettings::kSettingCount> keys = {
        "Debug",
        "DebugTutorial",
        "FirstGame",
        "Difficulty",
        "MusicActive",
        "SoundActive",
        "AnimationsActive",
        "SocialAuthenticated",
        "Language",
        "Donations",
        "IAPsEnabled",
        "FPSCounter",
        "CapFPS",
        "SuggestedReviewShown",
        "FocusDamage",
        "DragAndDrop",
        "DragAndDropNotified",
        "GamesPlayed"};
    return keys;
}
}  // namespace

const std::string& GameSettings::KeyOf(Setting setting) {
    return Keys()[static_cast<size_t>(setting)];
}

// The match is exact, including case, and `out` is left untouched when there is none.
bool GameSettings::FromName(const std::string& name, Setting& out) {
    for (int i = 0; i < kSettingCount; ++i) {
        if (Keys()[static_cast<size_t>(i)] == name) {
            out = static_cast<Setting>(i);
            return true;
        }
    }
    return false;
}

const char* GameSettings::DifficultyName(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Easy:
            return "tid.difficulty.easy";
        case Difficulty::Medium:
            return "tid.difficulty.medium";
        case Difficulty::Hard:
            return "tid.difficulty.hard";
        case Difficulty::Tutorial:
            return "tid.difficulty.tutorial";
        case Difficulty::Custom:
            return "tid.difficulty.custom";
    }
    // Reached only by a number outside the enumeration, which a cast can produce.
    return "tid.difficulty.easy";
}

// These short names are not the keys DifficultyName returns: "hard" is accepted,
// "tid.difficulty.hard" is not.
bool GameSettings::DifficultyFromName(const std::string& name, Difficulty& out) {
    static const std::pair<const char*, Difficulty> names[] = {{"easy", Difficulty::Easy},
                                                               {"medium", Difficulty::Medium},
                                                               {"hard", Difficulty::Hard},
                                                               {"tutorial", Difficulty::Tutorial},
                                                               {"custom", Difficulty::Custom}};
    for (auto& [n, d] : names) {
        if (name == n) {
            out = d;
            return true;
        }
    }
    return false;
}

bool GameSettings::HasValue(Setting setting) const {
    return _preferences.HasKey(KeyOf(setting));
}

bool GameSettings::InRange(Setting setting, int32_t value) {
    switch (setting) {
        case Setting::Difficulty:
            // 0 to 4 pass; 5 does not.
            return value >= 0 && value < kDifficultyCount;
        case Setting::Donations:
        case Setting::GamesPlayed:
            return value >= 0;
        default:
            return true;
    }
}

int32_t GameSettings::GetValueInt(Setting setting) const {
    const auto index = static_cast<size_t>(setting);
    const int32_t value = _preferences.GetInt(KeyOf(setting), DefaultValue[index]);
    if (InRange(setting, value)) return value;
    if (_log != nullptr && !_reported[index]) {
        _log->Warning("The stored setting " + KeyOf(setting) + " is " + std::to_string(value) +
                      ", which it cannot hold; using its default " +
                      std::to_string(DefaultValue[index]));
    }
    // Set even without a log. The array is mutable so that this const read can remember what it
    // has reported.
    _reported[index] = true;
    return DefaultValue[index];
}

std::string GameSettings::GetValueString(Setting setting) const {
    // Text has neither a default from DefaultValue nor a range check.
    return _preferences.GetString(KeyOf(setting));
}

void GameSettings::SetValue(Setting setting, int32_t value) {
    // A new value deserves a new warning, so the next read that finds it out of range is logged
    // again.
    _reported[static_cast<size_t>(setting)] = false;
    _preferences.SetInt(KeyOf(setting), value);
    _preferences.Flush();
}

void GameSettings::SetValue(Setting setting, const std::string& value) {
    _preferences.SetString(KeyOf(setting), value);
    _preferences.Flush();
}

bool GameSettings::ToggleValue(Setting setting) {
    // Any number above 0 counts as on, so a stored 5 toggles to 0, and the next toggle stores 1.
    bool value = !GetValueBool(setting);
    SetValue(setting, value);
    return value;
}

GameSettings::Difficulty GameSettings::GetDifficulty() const {
    // The cast yields a named difficulty, since GetValueInt returns only 0 to 4 for this setting.
    return static_cast<Difficulty>(GetValueInt(Setting::Difficulty));
}

GameSettings::Difficulty GameSettings::GetBasicDifficulty() const {
    const int32_t stored = GetValueInt(Setting::Difficulty);
    // Depends on Easy, Medium and Hard being the lowest numbers, 0 to 2. Tutorial (3) and Custom
    // (4) fall through to Easy.
    if (stored >= 0 && stored <= static_cast<int32_t>(Difficulty::Hard)) {
        return static_cast<Difficulty>(stored);
    }
    return Difficulty::Easy;
}

void GameSettings::ClearSettings() {
    // Afterwards integer settings read as their defaults, so FirstGame is on again.
    _preferences.DeleteAll();
    _preferences.Flush();
}

bool GameSettings::HasSafeArea(const ScreenMetrics& screen) {
    // Only heights are compared: a safe area 2300 high on a screen of 2400 pixels gives true, one
    // that is merely narrower gives false.
    return screen.safeArea.h != static_cast<float>(screen.heightPixels);
}
