#pragma once

#include <cstdint>

class Log;

// The statistics of one game: stored whole in the saved game and read by the score and the
// achievements. A plain record; the fields keep their saved order.
class GameStats {
public:
    GameStats() = default;
    explicit GameStats(bool durationCounted) : GameDurationCounted(durationCounted) {}

    // Starts the round counters again and logs the total damage taken so far.
    void NewRoundStarted(Log* log = nullptr);

    int32_t ShieldRecharges = 0;
    int32_t DieChanges = 0;
    int32_t HullRepaired = 0;
    int32_t DamageTaken = 0;
    bool GameDurationCounted = false;
    float GameDuration = 0.0f;  // seconds of frame time
    int32_t EnemiesRemaining = 0;
    int32_t RoundHullRepaired = 0;
    int32_t RoundDamageDealt = 0;
    int32_t RoundDiceReturned = 0;
    int32_t RoundDamageTaken = 0;

    friend bool operator==(const GameStats&, const GameStats&) = default;
};
