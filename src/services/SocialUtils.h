#pragma once

#include <string>
#include <string_view>

#include "persistence/GameConfig.h"

// The names of the platform's game services as the game shows them, and the identifiers the
// game reports under.
namespace SocialUtils {
// "Google Play Games" on Android, "Game Center" on every other platform.
inline std::string SocialNetworkName(std::string_view platformName) {
    return platformName == "Android" ? "Google Play Games" : "Game Center";
}
// Whether the platform's game services are Google Play Games (they are labelled so).
inline bool IsGooglePlay(std::string_view platformName) {
    return platformName == "Android";
}
// The one leaderboard (of the victory scores); the product configures it in "Data/GameConfig".
inline const std::string& LeaderboardId(const GameConfig& config) {
    return config.LeaderboardId;
}
}  // namespace SocialUtils
