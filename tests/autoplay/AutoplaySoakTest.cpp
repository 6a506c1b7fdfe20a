// The built-in player against the real game: whole games per difficulty end with a result
// (never stuck), the same seed plays the same game, and the narration tells the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoplay/AutoplaySession.h"
#include "autoplay/AutoplaySummary.h"
#include "platform/DiskResources.h"

namespace {

using Difficulty = GameSettings::Difficulty;
using Outcome = AutoPlayer::Outcome;

// Runs its test once per difficulty. The resources belong to the fixture and so outlive the
// session that a test body builds on them.
class AutoplaySoakTest : public ::testing::TestWithParam<Difficulty> {
protected:
    DiskResources resources{CREWROLL_RESOURCE_DIR};
};

// Treats two games as the same when these five totals agree. The frame and tap counts make a
// chance match between different games unlikely, but do not exclude it.
bool SameGame(const AutoPlayer::Result& a, const AutoPlayer::Result& b) {
    return a.outcome == b.outcome && a.score == b.score && a.rounds == b.rounds &&
           a.frames == b.frames && a.taps == b.taps;
}

}  // namespace

// One session plays seeds 500, 501 and 502 in turn, so a game must also end properly when others
// ran before it.
TEST_P(AutoplaySoakTest, EveryGameEndsWithAResult) {
    AutoplaySession session(resources);
    session.SetDifficulty(GetParam());
    AutoplaySummary summary;
    for (uint32_t seed = 500; seed < 503; ++seed) {
        AutoPlayer::Result result = session.PlayGame(seed);
        EXPECT_NE(result.outcome, Outcome::Stuck) << "seed " << seed << ": " << result.stuckReason;
        EXPECT_GT(result.rounds, 1) << "seed " << seed;
        // The comparison is strict: a game of 5 rounds needs at least 6 taps.
        EXPECT_GT(result.taps, result.rounds) << "at least a roll and an end of turn a round";
        if (result.outcome == Outcome::Victory) {
            EXPECT_GT(result.score, 0);
        } else {
            // A stuck game also lands here, because the outcome check above does not end the test.
            EXPECT_EQ(result.score, 0) << "a defeat scores nothing";
        }
        summary.Add(result);
    }
    nlohmann::json json = summary.ToJson();
    EXPECT_EQ(json["games"], 3);
    EXPECT_EQ(json["stuck"], 0);
    // With no game stuck, the wins and the three kinds of loss must add up to the games played. A
    // game counted twice or under no heading would break the sum.
    EXPECT_EQ(json["wins"].get<int>() + json["losses"]["hull_destroyed"].get<int>() +
                  json["losses"]["crew_blocked"].get<int>() + json["losses"]["other"].get<int>(),
              3);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, AutoplaySoakTest,
                         ::testing::Values(Difficulty::Easy, Difficulty::Medium, Difficulty::Hard),
                         [](const ::testing::TestParamInfo<Difficulty>& param) {
                             // The text becomes the end of the test's name, which may hold only
                             // letters, digits and underscores.
                             return std::string(param.param == Difficulty::Easy     ? "Easy"
                                                : param.param == Difficulty::Medium ? "Medium"
                                                                                    : "Hard");
                         });

// Seed 42 is played twice in the same session, so anything left over from the first game that
// changed the second would show here.
TEST(AutoplayTest, TheSameSeedPlaysTheSameGameAndAnotherSeedAnother) {
    DiskResources resources{CREWROLL_RESOURCE_DIR};
    AutoplaySession session(resources);
    session.SetDifficulty(Difficulty::Easy);
    AutoPlayer::Result first = session.PlayGame(42);
    AutoPlayer::Result again = session.PlayGame(42);
    EXPECT_TRUE(SameGame(first, again));
    bool anyDifferent = false;
    // A single other seed could reach the same totals by chance, so up to three are tried,
    // stopping at the first that differs.
    for (uint32_t seed = 43; seed < 46 && !anyDifferent; ++seed) {
        anyDifferent = !SameGame(first, session.PlayGame(seed));
    }
    EXPECT_TRUE(anyDifferent);
}

TEST(AutoplayTest, TheNarrationTellsRollsActionsThreatsAndTheResult) {
    DiskResources resources{CREWROLL_RESOURCE_DIR};
    AutoplaySession session(resources);
    session.SetDifficulty(Difficulty::Easy);
    std::vector<std::string> lines;
    AutoPlayer::Options options;
    // The hook must reach the session before PlayGame, because the lines are gathered while the
    // game runs.
    options.narrate = [&lines](const std::string& line) { lines.push_back(line); };
    session.SetPlayerOptions(options);
    AutoPlayer::Result result = session.PlayGame(7);
    ASSERT_NE(result.outcome, Outcome::Stuck);
    // Counts lines, not occurrences: a line that holds the fragment twice adds 1, since the
    // comparison yields 0 or 1.
    auto count = [&lines](const std::string& fragment) {
        int n = 0;
        for (const std::string& line : lines) n += line.find(fragment) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("] roll: "), result.rounds) << "one roll a round";
    EXPECT_GE(count("threat drawn: "), 2);
    EXPECT_GT(count("threat die shows "), 0);
    // Hits on threats are told from the game, whether a card was tapped or the game chose it.
    EXPECT_GT(count(" hp left") + count(" damage and is destroyed"), 0);
    EXPECT_GT(count("taps end turn"), 0);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // told.
    ASSERT_FALSE(lines.empty());
    // Searching backwards from position 0 can match only at the very start, so 0 means that the
    // line begins with this text.
    EXPECT_EQ(lines.back().rfind("result: ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(AutoPlayer::OutcomeName(result.outcome)), std::string::npos);
}

// A limit of 300 frames is too short for a game to finish. The player must give up on exactly
// frame 300 and name the limit as its reason.
TEST(AutoplayTest, AGameThatRunsPastItsFrameLimitIsReportedStuck) {
    DiskResources resources{CREWROLL_RESOURCE_DIR};
    AutoplaySession session(resources);
    AutoPlayer::Options options;
    options.frameLimit = 300;
    session.SetPlayerOptions(options);
    AutoPlayer::Result result = session.PlayGame(1);
    EXPECT_EQ(result.outcome, Outcome::Stuck);
    EXPECT_EQ(result.frames, 300u);
    EXPECT_NE(result.stuckReason.find("frame limit"), std::string::npos) << result.stuckReason;
}
