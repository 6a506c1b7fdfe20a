/*
 * Keeps one best score in memory, seeded from the stored record when there is one. A won game and
 * a leaderboard answer both end in OnGameWon, so a synced value is held and written under the same
 * rule as a played one. Reporting a score goes straight to the services and leaves the held best
 * as it is.
 */
#include "persistence/HighScoreManager.h"

#include <fmt/format.h>

#include <utility>

#include "persistence/HighScoreRecord.h"
#include "platform/IGameServices.h"
#include "platform/Log.h"
#include "platform/Platform.h"

HighScoreManager::HighScoreManager(Platform& platform, std::string leaderboardId)
    : _platform(platform), _leaderboardId(std::move(leaderboardId)) {
    if (std::optional<int32_t> stored = HighScoreRecord::Read(platform)) _data.HighScore = *stored;
}

HighScoreManager::~HighScoreManager() = default;

void HighScoreManager::OnGameWon(int32_t score) {
    // An equal score also returns here: with 120 held, 120 writes no file and 121 does.
    if (score <= _data.HighScore) return;
    _data.HighScore = score;
    // A failed write is logged by the record; the new best stays in memory all the same.
    HighScoreRecord::Write(_platform, _data.HighScore);
}

void HighScoreManager::ReportScore(int64_t score) {
    _platform.gameServices.ReportScore(score, _leaderboardId, nullptr);
}

void HighScoreManager::SyncHighScores(const DebugCallback& debug) {
    // Holds a copy of the callback, because the answer may come after SyncHighScores has returned.
    auto send = [debug](const std::string& text) {
        if (debug) debug(text);
    };
    IGameServices& services = _platform.gameServices;
    if (!services.IsAuthenticated()) {
        send("Not syncing highscore :(");
        return;
    }
    const std::string userId = services.LocalUserId();
    send("User id " + userId);
    send("Trying to sync highscore :D");
    std::weak_ptr<bool> alive = _alive;
    services.LoadScores(
        _leaderboardId,
        [this, alive, send, userId](bool success, const std::vector<IGameServices::Score>& scores) {
            // Must stay ahead of any use of `this`: the weak pointer has expired once the manager
            // is destroyed.
            if (alive.expired()) return;
            if (!success) {
                send("Could not load the leaderboard");
                _platform.log.Warning("The leaderboard could not be loaded; the best score stays");
                return;
            }
            send("Syncing highscore...");
            for (const IGameServices::Score& score : scores) {
                send(fmt::format("{} {}", score.userId, score.value));
                if (score.userId == userId) {
                    send(" * user found! syncing...");
                    OnGameWon(static_cast<int32_t>(score.value));
                    break;
                }
            }
        });
}
