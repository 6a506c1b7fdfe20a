#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The platform's game services (sign-in, achievements, leaderboard). Every answer comes
// through a callback on the main thread; a device without the service answers "failed".
class IGameServices {
public:
    struct AchievementProgress {
        std::string id;
        double percentCompleted = 0.0;
        bool completed = false;
    };
    struct Score {
        std::string userId;  // compared with LocalUserId() to find the player's own entry
        std::string playerName;
        int64_t value = 0;
        int rank = 0;
    };

    virtual ~IGameServices() = default;
    virtual void Activate() = 0;
    virtual bool IsAuthenticated() const = 0;
    // The signed-in player's id; empty while signed out.
    virtual std::string LocalUserId() const { return {}; }
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual void ReportProgress(const std::string& achievementId, double percent,
                                std::function<void(bool success)> done) = 0;
    virtual void LoadAchievements(
        std::function<void(bool success, std::vector<AchievementProgress>)> done) = 0;
    virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                             std::function<void(bool success)> done) = 0;
    virtual void LoadScores(const std::string& leaderboardId,
                            std::function<void(bool success, std::vector<Score>)> done) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
};
