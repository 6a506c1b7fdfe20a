#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "persistence/AchievementList.h"

// The game's configuration resource "Data/GameConfig": the game services' leaderboard and the
// list of achievements.
class GameConfig {
public:
    static constexpr const char* kResourcePath = "Data/GameConfig";
    // The leaderboard's identifier when the resource names none.
    static constexpr const char* kDefaultLeaderboardId = "crewroll.leaderboard.best_score";

    // Reads the resource's JSON text. Entries that cannot be used are left out and every value
    // of Achievement that the text does not configure gets its built-in entry, so the result
    // always configures all 17; each problem adds one line to `problems`. A text that is not
    // JSON of the expected shape gives the built-in configuration.
    static GameConfig Parse(std::string_view json, std::vector<std::string>& problems);
    // The built-in configuration, used for what the resource lacks: targets 10, 100 and 1000
    // for the defeated threats, 3 for Won3HardGames, 1 for the rest; nothing repeatable.
    static GameConfig Defaults();
    static AchievementConfig DefaultEntry(Achievement achievement);

    // The game services' identifier of the one leaderboard (of the victory scores).
    std::string LeaderboardId = kDefaultLeaderboardId;
    ::AchievementList AchievementList;
};
