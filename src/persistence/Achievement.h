#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The 17 achievements. The values are stored in the achievements file and the names build the
// localization keys ("tid.achievement.title.WonEasyGame") and the configuration entries.
enum class Achievement : int32_t {
    WonEasyGame = 0,
    WonNormalGame = 1,
    WonHardGame = 2,
    Defeated10Threats = 3,
    Defeated100Threats = 4,
    Defeated1000Threats = 5,
    Dealt7Damage = 6,
    Repaired5Hull = 7,
    Return3DiceFromInfirmary = 8,
    Won3HardGames = 9,
    WonIn32Rounds = 10,
    MoreThan345Points = 11,
    NoShieldRecharges = 12,
    NoDieFaceChanges = 13,
    SpeedRun = 14,
    StayOnTarget = 15,
    KobayashiMaru = 16,
};

inline constexpr int32_t kAchievementCount = 17;

inline constexpr std::array<std::string_view, kAchievementCount> kAchievementNames = {
    "WonEasyGame",       "WonNormalGame",      "WonHardGame",
    "Defeated10Threats", "Defeated100Threats", "Defeated1000Threats",
    "Dealt7Damage",      "Repaired5Hull",      "Return3DiceFromInfirmary",
    "Won3HardGames",     "WonIn32Rounds",      "MoreThan345Points",
    "NoShieldRecharges", "NoDieFaceChanges",   "SpeedRun",
    "StayOnTarget",      "KobayashiMaru"};

// The enumeration name of a value; for a value outside the enumeration (written by a newer
// version) its number, so that diagnostics still say which one it was.
inline std::string AchievementName(Achievement achievement) {
    const auto index = static_cast<int32_t>(achievement);
    if (index >= 0 && index < kAchievementCount) return std::string(kAchievementNames[index]);
    return std::to_string(index);
}

// The value whose enumeration name is `name`, or nothing.
inline std::optional<Achievement> AchievementFromName(std::string_view name) {
    for (int32_t i = 0; i < kAchievementCount; ++i) {
        if (kAchievementNames[i] == name) return static_cast<Achievement>(i);
    }
    return std::nullopt;
}
