#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Engine;
class Services;
struct Platform;

// The player's best victory score on Easy, Medium or Hard, kept in "/highscore.save" and
// merged with the player's value on the game services' leaderboard. The run's one instance
// reads the file when it is made (a missing or unreadable file starts at 0) and writes it only
// when a new best is reached.
class HighScoreManager {
public:
    // The stored record.
    struct HighScoreData {
        int32_t HighScore = 0;
    };
    // Receives the progress texts of an operation (the debug menu's log); may be empty.
    using DebugCallback = std::function<void(const std::string&)>;

    // `leaderboardId` names the game services' leaderboard of the victory scores.
    HighScoreManager(Platform& platform, std::string leaderboardId);
    ~HighScoreManager();
    HighScoreManager(const HighScoreManager&) = delete;
    HighScoreManager& operator=(const HighScoreManager&) = delete;

    int32_t Highscore() const { return _data.HighScore; }
    // Holds `score` and writes the file when it beats the held best; otherwise nothing.
    void OnGameWon(int32_t score);
    // The held best back to 0 in memory only: the file keeps the earlier value (debug menu).
    void Clear() { _data.HighScore = 0; }
    // Takes the player's leaderboard value when it is higher than the held best (debug menu).
    void SyncHighScores(const DebugCallback& debug = {});
    // Reports `score` to the leaderboard; the answer is not looked at.
    void ReportScore(int64_t score);

private:
    Platform& _platform;
    std::string _leaderboardId;
    HighScoreData _data;
    // Answers of the game services that arrive after this manager is gone are dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
