#pragma once

#include <cstdint>

#include "persistence/Achievement.h"

// The player's progress on one achievement: how many repetitions were made. The count starts
// at 0 and may pass the target of a repeatable achievement. Stored in the achievements file.
class AchievementStatus {
public:
    AchievementStatus() = default;
    explicit AchievementStatus(::Achievement achievement, int32_t repetitions = 0)
        : _achievement(achievement), _currentRepetitions(repetitions) {}

    ::Achievement Achievement() const { return _achievement; }
    int32_t Repetitions() const { return _currentRepetitions; }
    // One more repetition.
    void RepetitionCompleted() { ++_currentRepetitions; }
    void ResetProgress() { _currentRepetitions = 0; }
    // Takes over a count from elsewhere (the game services) unless it is lower.
    void SyncProgress(int32_t nRepetitions) {
        if (nRepetitions > _currentRepetitions) _currentRepetitions = nRepetitions;
    }
    bool IsComplete(int32_t targetRepetitions) const {
        return _currentRepetitions >= targetRepetitions;
    }

    friend bool operator==(const AchievementStatus&, const AchievementStatus&) = default;

private:
    ::Achievement _achievement = ::Achievement::WonEasyGame;
    int32_t _currentRepetitions = 0;
};
