/*
 * Tallies the results of auto-played games and turns the totals into JSON. Add takes one finished
 * game at a time and only raises running sums; ToJson derives the rates and means from those sums
 * when asked, so it can be called at any point without changing them.
 */
#include "autoplay/AutoplaySummary.h"

#include <algorithm>
#include <cmath>

namespace {
// Rounded to three decimals, so the line stays short and compares as text.
double Rounded(double value) {
    return std::round(value * 1000.0) / 1000.0;
}
}  // namespace

void AutoplaySummary::Add(const AutoPlayer::Result& result) {
    ++_games;
    // Only a victory adds its score, so a defeat or a stuck game counts as 0 in mean_score.
    switch (result.outcome) {
        case AutoPlayer::Outcome::Victory:
            ++_wins;
            _scoreSum += result.score;
            _bestScore = _bestScore ? std::max(*_bestScore, result.score) : result.score;
            break;
        case AutoPlayer::Outcome::HullDestroyed:
            ++_hullDestroyed;
            break;
        case AutoPlayer::Outcome::CrewBlocked:
            ++_crewBlocked;
            break;
        case AutoPlayer::Outcome::OtherDefeat:
            ++_otherDefeats;
            break;
        case AutoPlayer::Outcome::Running:
        case AutoPlayer::Outcome::Stuck:
            ++_stuck;
            break;
    }
    _roundSum += result.rounds;
    _frames += result.frames;
    _gameSeconds += result.gameSeconds;
}

nlohmann::json AutoplaySummary::ToJson() const {
    // A double, so the divisions below keep their fractions, and at least 1, so an empty batch
    // gives 0 instead of dividing by zero.
    const double games = std::max(_games, 1);
    nlohmann::json out;
    out["games"] = _games;
    out["wins"] = _wins;
    out["win_rate"] = Rounded(_wins / games);
    out["losses"] = {{"hull_destroyed", _hullDestroyed},
                     {"crew_blocked", _crewBlocked},
                     {"other", _otherDefeats}};
    out["stuck"] = _stuck;
    out["mean_score"] = Rounded(static_cast<double>(_scoreSum) / games);
    // Null tells "no game was won" apart from a real mean of 0.
    out["mean_victory_score"] =
        _wins > 0 ? nlohmann::json(Rounded(static_cast<double>(_scoreSum) / _wins))
                  : nlohmann::json(nullptr);
    out["best_score"] = _bestScore ? nlohmann::json(*_bestScore) : nlohmann::json(nullptr);
    out["mean_rounds"] = Rounded(static_cast<double>(_roundSum) / games);
    out["frames"] = _frames;
    out["game_seconds"] = Rounded(_gameSeconds);
    return out;
}
