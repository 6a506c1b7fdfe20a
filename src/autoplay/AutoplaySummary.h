#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "autoplay/AutoPlayer.h"

// The figures of a batch of auto-played games: wins, losses by cause, stuck games, scores,
// rounds and frames. Everything in it depends only on the games played, so the same seeds
// give the same summary.
class AutoplaySummary {
public:
    void Add(const AutoPlayer::Result& result);

    int32_t Stuck() const { return _stuck; }
    double GameSeconds() const { return _gameSeconds; }

    // games, wins, win_rate, losses {hull_destroyed, crew_blocked, other}, stuck, mean_score
    // (a defeat scores 0), mean_victory_score, best_score, mean_rounds, frames, game_seconds.
    nlohmann::json ToJson() const;

private:
    int32_t _games = 0;
    int32_t _wins = 0;
    int32_t _hullDestroyed = 0;
    int32_t _crewBlocked = 0;
    int32_t _otherDefeats = 0;
    int32_t _stuck = 0;
    int64_t _scoreSum = 0;
    std::optional<int32_t> _bestScore;
    int64_t _roundSum = 0;
    uint64_t _frames = 0;
    double _gameSeconds = 0;
};
