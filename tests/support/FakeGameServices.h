/*
 * Stands in for the platform's game services by recording requests and answering them from public
 * fields that a test sets. A request is counted or listed as soon as it is made, but its outcome
 * is worked out inside an answer that runs at once or waits in a queue. Since held answers read
 * the fields only when delivered, a test can change the sign-in state between a request and its
 * answer.
 */
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/IGameServices.h"

// Game services for tests: the test decides whether sign-in succeeds, and every request is
// remembered. Answers are delivered at once, or held until Deliver() when `deferAnswers`.
class FakeGameServices : public IGameServices {
public:
    void Activate() override { ++activations; }
    bool IsAuthenticated() const override { return authenticated; }
    std::string LocalUserId() const override { return authenticated ? localUserId : ""; }
    // The player counts as signed in only once the answer runs, so with held answers
    // IsAuthenticated keeps its old value until Deliver.
    void Authenticate(std::function<void(bool)> done) override {
        ++authenticationRequests;
        Answer([this, done] {
            authenticated = signInSucceeds;
            if (done) done(signInSucceeds);
        });
    }
    void ReportProgress(const std::string& id, double percent,
                        std::function<void(bool)> done) override {
        reportedProgress.push_back({id, percent});
        Answer([this, id, percent, done] {
            // Progress is kept only if the player is signed in when the answer runs, whereas
            // reportedProgress lists the attempt either way.
            if (authenticated) progress[id] = percent;
            if (done) done(authenticated);
        });
    }
    void LoadAchievements(
        std::function<void(bool, std::vector<AchievementProgress>)> done) override {
        Answer([this, done] {
            std::vector<AchievementProgress> list;
            // An achievement counts as completed from 100 percent: 99.9 is still open.
            for (auto& [id, p] : progress) list.push_back({id, p, p >= 100.0});
            if (done)
                done(authenticated, authenticated ? list : std::vector<AchievementProgress>{});
        });
    }
    void ReportScore(int64_t score, const std::string& leaderboard,
                     std::function<void(bool)> done) override {
        reportedScores.push_back({leaderboard, score});
        Answer([this, done] {
            if (done) done(authenticated);
        });
    }
    void LoadScores(const std::string&,
                    std::function<void(bool, std::vector<Score>)> done) override {
        Answer([this, done] {
            if (done) done(authenticated, scores);
        });
    }
    void ShowAchievementsUI() override { ++achievementScreens; }
    void ShowLeaderboardUI() override { ++leaderboardScreens; }

    // Delivers the held answers in request order.
    void Deliver() {
        while (!_pending.empty()) {
            // Taken off the queue before it runs, because a callback may make another request.
            // With answers still deferred, that one joins the end of the queue and is delivered by
            // this same loop.
            auto next = std::move(_pending.front());
            _pending.pop_front();
            next();
        }
    }

    bool signInSucceeds = true;
    bool authenticated = false;
    bool deferAnswers = false;
    std::string localUserId = "player-1";
    int activations = 0;
    int authenticationRequests = 0;
    int achievementScreens = 0;
    int leaderboardScreens = 0;
    std::map<std::string, double> progress;
    std::vector<std::pair<std::string, double>> reportedProgress;
    std::vector<std::pair<std::string, int64_t>> reportedScores;
    std::vector<Score> scores;

private:
    // Without deferral the callback runs before the request method returns, so callers have to
    // cope with being answered inside their own call.
    void Answer(std::function<void()> answer) {
        if (deferAnswers)
            _pending.push_back(std::move(answer));
        else
            answer();
    }
    std::deque<std::function<void()>> _pending;
};
