#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CustomGameConfig;

// What a custom game decides about the threat deck and the start: the threats left out, how
// many are kept, how many Don't Panic cards are added, how many arrive at the start, and
// sudden death. The defaults are those of a custom game the player never changed.
struct CustomThreatRules {
    std::vector<std::string> ExcludedEnemies;
    int32_t NDontPanics = 0;
    int32_t NTotalThreats = 36;
    int32_t NInitialThreats = 2;
    bool SuddenDeath = false;

    // What the threat deck takes from the player's stored custom game.
    static CustomThreatRules From(const CustomGameConfig& config);
};
