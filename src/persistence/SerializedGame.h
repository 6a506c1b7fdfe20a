#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "persistence/CrewDieFace.h"
#include "persistence/GameSettings.h"
#include "persistence/GameStats.h"
#include "persistence/SerializedEnemy.h"
#include "platform/SeededRandom.h"

// The record of a game in progress, taken at the start of a player phase and written to
// "/game.save" (SerializationManager, which also names it SerializationManager::SerializedGame).
// A value record: copying it copies everything but the statistics, which stay shared with the
// game that was saved or resumed. The members keep their stream order.
struct SerializedGame {
    // One crew die: its face and its state.
    struct SerializedDie {
        SerializedDie() = default;
        SerializedDie(CrewDieFace aFace, CrewDieState aState) : Face(aFace), State(aState) {}
        CrewDieFace Face = CrewDieFace::None;
        CrewDieState State = CrewDieState::None;
        friend bool operator==(const SerializedDie&, const SerializedDie&) = default;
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
    // The threats on the board in board order, and the deck from its next card on.
    std::vector<SerializedEnemy> EnemiesActive;
    std::vector<SerializedEnemy> EnemiesPending;
    // One entry per crew die, in the order of the dice row.
    std::vector<SerializedDie> ShipDice;
    bool SuddenDeath = false;

    // Member by member; the statistics compare by value (both null, or equal records).
    friend bool operator==(const SerializedGame& a, const SerializedGame& b) {
        bool sameStats =
            a.GameStats && b.GameStats ? *a.GameStats == *b.GameStats : a.GameStats == b.GameStats;
        return sameStats && a.RandomState == b.RandomState && a.RoundNumber == b.RoundNumber &&
               a.TotalEnemies == b.TotalEnemies && a.ShipHpHull == b.ShipHpHull &&
               a.ShipHpShield == b.ShipHpShield && a.ShieldOnline == b.ShieldOnline &&
               a.Difficulty == b.Difficulty && a.EnemiesActive == b.EnemiesActive &&
               a.EnemiesPending == b.EnemiesPending && a.ShipDice == b.ShipDice &&
               a.SuddenDeath == b.SuddenDeath;
    }
};
