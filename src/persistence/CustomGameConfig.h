#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persistence/GameSettings.h"
#include "platform/nrbf/NrbfResult.h"
#include "platform/nrbf/NrbfValue.h"

struct Platform;

// The stored parameters of a custom game, in the file "/customgame.save": which threats are
// left out of the deck, how many are kept, how many Don't Panic cards are added, how many
// arrive at the start, and sudden death. A fresh record holds the defaults of a custom game
// nobody changed; it is written only when the player changes something.
class CustomGameConfig {
public:
    static constexpr const char* kClassName = "CustomGameConfig";
    static constexpr const char* kFileName = "/customgame.save";

    // Always Custom; not read by the game.
    GameSettings::Difficulty Difficulty = GameSettings::Difficulty::Custom;
    // Threat name keys left out of the deck, in the order the player excluded them.
    std::vector<std::string> ExcludedEnemies;
    int32_t NDontPanics = 0;
    int32_t NTotalThreats = 36;
    int32_t NInitialThreats = 2;
    bool SuddenDeath = false;

    // The record read from the file; the default record when the file is missing or (with one
    // error line) cannot be read.
    static CustomGameConfig Deserialize(Platform& platform);
    // Writes the record whole; a failure is logged and leaves the earlier file intact.
    bool Serialize(Platform& platform) const;

    // The record mapping: a class record "CustomGameConfig" with the six members in order,
    // the difficulty as a nested "GameSettings+Difficulty" and the exclusions as a list of
    // text.
    static NrbfValue ToNrbf(const CustomGameConfig& config);
    static NrbfResult<CustomGameConfig> FromNrbf(const NrbfValue& root);

    friend bool operator==(const CustomGameConfig&, const CustomGameConfig&) = default;
};
