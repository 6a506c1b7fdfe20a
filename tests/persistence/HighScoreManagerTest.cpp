/*
 * Follows the best score through its three places: the manager's memory, the record file and the
 * online leaderboard. The manager loads the file when it is constructed, and a won game or a sync
 * replaces the held value and writes the file only when the new score is higher. The tests often
 * delete the file between steps, so that its presence afterwards shows whether the last step wrote
 * it.
 */
#include <gtest/gtest.h>

#include "persistence/AchievementTestSupport.h"
#include "persistence/HighScoreManager.h"
#include "persistence/HighScoreRecord.h"

namespace {

using Strings = std::vector<std::string>;
constexpr const char* kBoard = "test.leaderboard";

class HighScoreManagerTest : public ::testing::Test {
protected:
    // A manager made as at a launch, over the files the test left.
    HighScoreManager& Launch() {
        // Assigning destroys the previous manager, so a reference from an earlier Launch is
        // invalid after this call.
        manager = std::make_unique<HighScoreManager>(test.platform, kBoard);
        return *manager;
    }
    // Reads the file directly, so a test can compare it with what the manager holds in memory.
    std::optional<int32_t> Stored() { return HighScoreRecord::Read(test.platform); }

    // Declared before the manager, so the platform outlives the manager that was built on it.
    AchievementTestDevice test;
    std::unique_ptr<HighScoreManager> manager;
};

TEST_F(HighScoreManagerTest, StartsFromTheFileOrFromZero) {
    EXPECT_EQ(Launch().Highscore(), 0);
    test.device.dataFolder.Write(HighScoreRecord::kFileName, ReferenceBytes("highscore.save"));
    EXPECT_EQ(Launch().Highscore(), 194);
    // Four bytes that do not form a record: the manager starts at 0 and one error is logged.
    test.device.dataFolder.Write(HighScoreRecord::kFileName, {0, 1, 0, 0});
    test.device.log.ClearCaptured();
    EXPECT_EQ(Launch().Highscore(), 0);
    EXPECT_EQ(test.LogLines("Could not read"), 1);
}

TEST_F(HighScoreManagerTest, OnlyAHigherScoreIsHeldAndWritten) {
    HighScoreRecord::Write(test.platform, 194);
    HighScoreManager& scores = Launch();
    scores.OnGameWon(194);  // equal is not a new best
    scores.OnGameWon(-20);
    EXPECT_EQ(scores.Highscore(), 194);
    // With the file gone, any write becomes visible: winning with 194 again leaves no file, while
    // 195 creates one.
    test.device.dataFolder.Delete(HighScoreRecord::kFileName);
    scores.OnGameWon(194);
    EXPECT_FALSE(Stored().has_value()) << "nothing is written without a new best";
    scores.OnGameWon(195);
    EXPECT_EQ(scores.Highscore(), 195);
    EXPECT_EQ(Stored(), 195);
}

TEST_F(HighScoreManagerTest, AFailedWriteKeepsTheNewBestInMemory) {
    HighScoreManager& scores = Launch();
    test.device.dataFolder.failWrites = true;
    scores.OnGameWon(300);
    EXPECT_EQ(scores.Highscore(), 300);
    EXPECT_EQ(test.LogLines("Could not write"), 1);
}

TEST_F(HighScoreManagerTest, ClearIsInMemoryOnlySoTheFileReturnsAtTheNextLaunch) {
    HighScoreRecord::Write(test.platform, 250);
    Launch().Clear();
    EXPECT_EQ(manager->Highscore(), 0);
    EXPECT_EQ(Stored(), 250);
    EXPECT_EQ(Launch().Highscore(), 250);
}

TEST_F(HighScoreManagerTest, SyncTakesThePlayersLeaderboardValueOnlyWhenHigher) {
    struct Case {
        int64_t online;
        int32_t expected;
        bool written;
    };
    for (const Case& c : {Case{150, 194, false}, Case{250, 250, true}, Case{194, 194, false}}) {
        test.device.dataFolder.Delete(HighScoreRecord::kFileName);
        HighScoreManager& scores = Launch();
        scores.OnGameWon(194);
        // Winning with 194 has just written the file. It is removed so that Stored shows only what
        // the sync writes: nothing for 150 or 194, and a new file for 250.
        test.device.dataFolder.Delete(HighScoreRecord::kFileName);
        test.services.authenticated = true;
        // The other player's 900 is the highest entry but must be ignored, because entries are
        // matched by user id.
        test.services.scores = {{"someone-else", "Ana", 900, 1}, {"player-1", "Me", c.online, 2}};
        Strings log;
        scores.SyncHighScores([&](const std::string& line) { log.push_back(line); });
        EXPECT_EQ(scores.Highscore(), c.expected) << c.online;
        EXPECT_EQ(Stored().has_value(), c.written) << c.online;
        // The lines are the same in all three cases, so the last one means the player's entry was
        // found, not that its value was taken.
        EXPECT_EQ(
            log, (Strings{"User id player-1", "Trying to sync highscore :D", "Syncing highscore...",
                          "someone-else 900", "player-1 " + std::to_string(c.online),
                          " * user found! syncing..."}));
    }
}

TEST_F(HighScoreManagerTest, SyncDoesNothingWhileSignedOutOrWithoutThePlayersEntry) {
    HighScoreManager& scores = Launch();
    // This 500 would beat the held 0, so a result of 0 shows that the signed-out check stopped the
    // sync.
    test.services.scores = {{"player-1", "Me", 500, 1}};
    Strings log;
    auto collect = [&](const std::string& line) { log.push_back(line); };
    scores.SyncHighScores(collect);
    EXPECT_EQ(log, Strings{"Not syncing highscore :("});
    EXPECT_EQ(scores.Highscore(), 0);

    test.services.authenticated = true;
    test.services.scores = {{"someone-else", "Ana", 900, 1}};
    scores.SyncHighScores();  // no progress callback: still works
    EXPECT_EQ(scores.Highscore(), 0);
}

TEST_F(HighScoreManagerTest, AnAnswerAfterTheManagerIsGoneIsDropped) {
    test.services.authenticated = true;
    // Holds the answer back until Deliver, which leaves time to destroy the manager while the
    // request is pending.
    test.services.deferAnswers = true;
    test.services.scores = {{"player-1", "Me", 500, 1}};
    Launch().SyncHighScores();
    manager.reset();
    test.services.Deliver();
    // The late 500 would have been a new best, so a missing file shows that the answer was
    // dropped.
    EXPECT_FALSE(Stored().has_value());
}

TEST_F(HighScoreManagerTest, ReportsScoresToTheLeaderboard) {
    // The score is sent although the manager holds 0 and no game was won; reporting does not
    // depend on the held best.
    Launch().ReportScore(194);
    ASSERT_EQ(test.services.reportedScores.size(), 1u);
    EXPECT_EQ(test.services.reportedScores[0], (std::pair<std::string, int64_t>{kBoard, 194}));
}

}  // namespace
