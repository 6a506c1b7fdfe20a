#pragma once

#include <cstdint>
#include <span>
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

    // The editor's limits. A record outside them was not written by the editor (a damaged
    // file): it is refused whole, since its numbers size the deck.
    static constexpr int32_t kMinTotalThreats = 1;
    static constexpr int32_t kMaxTotalThreats = 36;
    static constexpr int32_t kMinInitialThreats = 0;
    static constexpr int32_t kMaxInitialThreats = 36;
    static constexpr int32_t kMinDontPanics = 0;
    static constexpr int32_t kMaxDontPanics = 99;
    // The exclusion panel offers this many threats, each excluded at most once.
    static constexpr size_t kMaxExcludedEnemies = 28;
    // A threat's name key ("tid.enemy.spacepirates") is far shorter than this.
    static constexpr size_t kMaxThreatKeyBytes = 64;

    // The record read from the file; the default record when the file is missing or (with one
    // error line) cannot be read or is outside the editor's limits. The file is kept either way.
    // The exclusions are checked for count and repeats only: callers that know which threats
    // exist use the other form.
    static CustomGameConfig Deserialize(Platform& platform);
    // The same, and every excluded key must be one of `knownThreats` (the panel's keys).
    static CustomGameConfig Deserialize(Platform& platform,
                                        std::span<const std::string> knownThreats);
    // Writes the record whole; a failure is logged and leaves the earlier file intact.
    bool Serialize(Platform& platform) const;

    // The record mapping: a class record "CustomGameConfig" with the six members in order,
    // the difficulty as a nested "GameSettings+Difficulty" and the exclusions as a list of
    // text.
    static NrbfValue ToNrbf(const CustomGameConfig& config);
    // Refuses a record outside the editor's limits.
    static NrbfResult<CustomGameConfig> FromNrbf(const NrbfValue& root);

    friend bool operator==(const CustomGameConfig&, const CustomGameConfig&) = default;
};
