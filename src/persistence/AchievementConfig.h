#pragma once

#include <cstdint>
#include <string>

#include "persistence/Achievement.h"

// How one achievement is set up, read from the configuration resource: its game-services
// identifier, the repetitions that complete it, whether it keeps counting after that, its
// picture, and whether a partial online value may raise the local count during a sync.
struct AchievementConfig {
    ::Achievement Achievement = ::Achievement::WonEasyGame;
    std::string Id;
    bool Repeatable = false;
    int32_t TargetRepetitions = 1;
    std::string Image;  // picture resource path, e.g. "Achievements/WonEasyGame"
    bool SkipPartialSync = false;

    friend bool operator==(const AchievementConfig&, const AchievementConfig&) = default;
};
