#pragma once

#include <vector>

#include "persistence/AchievementConfig.h"

// Every achievement's configuration, in the order the achievements menu lists them.
struct AchievementList {
    std::vector<AchievementConfig> Achievements;

    // The first entry of `achievement`, or null.
    const AchievementConfig* Find(Achievement achievement) const {
        for (const auto& config : Achievements) {
            if (config.Achievement == achievement) return &config;
        }
        return nullptr;
    }
};
