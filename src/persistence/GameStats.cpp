/*
 * Zeroes the four per-round counters and logs the game-long damage total, which stays unchanged.
 */
#include "persistence/GameStats.h"

#include <fmt/format.h>

#include "platform/Log.h"

void GameStats::NewRoundStarted(Log* log) {
    RoundHullRepaired = 0;
    RoundDamageDealt = 0;
    RoundDiceReturned = 0;
    RoundDamageTaken = 0;
    if (log) log->Debug(fmt::format("Total damage taken: {0}", DamageTaken));
}
