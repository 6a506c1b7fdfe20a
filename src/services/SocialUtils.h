#pragma once

#include <string>
#include <string_view>

// The names of the platform's game services as the game shows them.
namespace SocialUtils {
// "Google Play Games" on Android, "Game Center" on every other platform.
inline std::string SocialNetworkName(std::string_view platformName) {
    return platformName == "Android" ? "Google Play Games" : "Game Center";
}
// Whether the platform's game services are Google Play Games (they are labelled so).
inline bool IsGooglePlay(std::string_view platformName) {
    return platformName == "Android";
}
}  // namespace SocialUtils
