#pragma once

#include <cstdint>
#include <string>

#include "persistence/SerializedGame.h"

// Whether a well-formed saved game can be resumed by this game: the ship, the dice, the
// threats and the statistics it holds must be ones the rules can reach, so that a resumed game
// never starts in a state play could not have led to. The saved-game store asks it before it
// hands a record to the game scene.
class SavedGameCheck {
public:
    // The largest values a resumed game accepts: far above what any game reaches (a deck
    // holds at most 36 threats and 99 don't-panic cards, a ship at most a few hit points), yet
    // low enough that the counters a game adds to can never overflow.
    static constexpr int32_t kMaxRoundNumber = 1'000'000;
    static constexpr int32_t kMaxTotalEnemies = 1'000;
    static constexpr int32_t kMaxThreatHealth = 99;
    static constexpr int32_t kMaxThreatDamage = 99;
    static constexpr int32_t kMaxStatistic = 100'000'000;

    // Six dice; hull, shields, round, threat total, hit points, damage, activation faces and
    // statistics within what a game reaches (the limits above); a difficulty a saved game is
    // played at; known threat classes; mission dice that exist and sit on one board threat's
    // mission each, short of winning it. Empty when it can be resumed, else the reason.
    static std::string CheckResumable(const SerializedGame& game);
};
