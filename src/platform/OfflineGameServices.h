/*
 * Each method with a callback runs it before returning, so a caller must have its own state ready
 * before it asks; no state is kept between calls.
 */
#pragma once

#include "platform/IGameServices.h"

// A device without game services: sign-in fails, reports fail, nothing is shown.
class OfflineGameServices : public IGameServices {
public:
    void Activate() override {}
    bool IsAuthenticated() const override { return false; }
    void Authenticate(std::function<void(bool)> done) override {
        // Calling an empty std::function throws, so a caller that wants no answer may pass one
        // only because of this test.
        if (done) done(false);
    }
    void ReportProgress(const std::string&, double, std::function<void(bool)> done) override {
        if (done) done(false);
    }
    void LoadAchievements(
        std::function<void(bool, std::vector<AchievementProgress>)> done) override {
        if (done) done(false, {});
    }
    void ReportScore(int64_t, const std::string&, std::function<void(bool)> done) override {
        if (done) done(false);
    }
    void LoadScores(const std::string&,
                    std::function<void(bool, std::vector<Score>)> done) override {
        if (done) done(false, {});
    }
    void ShowAchievementsUI() override {}
    void ShowLeaderboardUI() override {}
};
