#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/GameStats.h"
#include "game/ShipDie.h"
#include "persistence/GameSettings.h"
#include "platform/SeededRandom.h"

// The record of a game in progress, taken at the start of a player phase. This holds the
// members the crew side reads when a game is resumed; the saved-game code adds the threat
// lists and owns the file format.
struct SerializedGame {
    // One crew die: its face and its state.
    struct SerializedDie {
        SerializedDie() = default;
        SerializedDie(ShipDie::Face aFace, ShipDie::State aState) : Face(aFace), State(aState) {}
        ShipDie::Face Face = ShipDie::Face::None;
        ShipDie::State State = ShipDie::State::None;
    };

    ::RandomState RandomState{};
    int32_t RoundNumber = 1;
    int32_t TotalEnemies = 0;
    int32_t ShipHpHull = 8;
    int32_t ShipHpShield = 4;
    bool ShieldOnline = true;
    GameSettings::Difficulty Difficulty = GameSettings::Difficulty::Easy;
    // Shared with the game once it is resumed; null in a save without statistics.
    std::shared_ptr<::GameStats> GameStats;
    std::vector<SerializedDie> ShipDice;
    bool SuddenDeath = false;
};
