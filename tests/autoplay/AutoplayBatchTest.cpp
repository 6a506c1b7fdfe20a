// Auto-played games on several threads: each game plays as it does alone, and the results
// come in game order whatever thread ends first.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "autoplay/AutoplayBatch.h"
#include "platform/DiskResources.h"

namespace {

// Holds one callback call by value, so that two finished batches can be compared after Play has
// returned.
struct Played {
    int game;
    uint32_t seed;
    AutoPlayer::Result result;
};

// Two calls differ only in the thread count, so a difference in their results can only come from
// how the work was shared out. The six games use seeds 500 to 505.
std::vector<Played> PlayBatch(int jobs) {
    DiskResources resources(CREWROLL_RESOURCE_DIR);
    AutoplayBatch::Settings settings;
    settings.games = 6;
    settings.firstSeed = 500;
    settings.jobs = jobs;
    settings.difficulty = GameSettings::Difficulty::Hard;
    std::vector<Played> played;
    // The lambda appends without a lock, so it relies on Play handing results over one at a time.
    AutoplayBatch::Play(resources, settings,
                        [&](int game, uint32_t seed, const AutoPlayer::Result& result) {
                            played.push_back({game, seed, result});
                        });
    return played;
}

TEST(AutoplayBatchTest, ThreadsPlayTheSameGamesAndHandThemOverInOrder) {
    const std::vector<Played> alone = PlayBatch(1);
    const std::vector<Played> shared = PlayBatch(3);
    // Both sizes must hold before the loop, which indexes the two vectors with one counter.
    ASSERT_EQ(alone.size(), 6u);
    ASSERT_EQ(shared.size(), 6u);
    for (size_t i = 0; i < alone.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shared[i].game, static_cast<int>(i));
        EXPECT_EQ(shared[i].seed, 500u + i);
        const AutoPlayer::Result& a = alone[i].result;
        const AutoPlayer::Result& b = shared[i].result;
        EXPECT_EQ(a.outcome, b.outcome);
        // Equality alone would also hold for two stuck games. Testing one side is enough, since
        // the outcomes were just compared.
        EXPECT_NE(a.outcome, AutoPlayer::Outcome::Stuck);
        EXPECT_EQ(a.score, b.score);
        EXPECT_EQ(a.rounds, b.rounds);
        EXPECT_EQ(a.frames, b.frames);
        EXPECT_EQ(a.taps, b.taps);
        EXPECT_EQ(a.gameSeconds, b.gameSeconds);
    }
}

// The first result handed over throws while most of the 40 games are still to come. The count
// staying at 1 shows that no other result follows the error, even with four threads at work.
TEST(AutoplayBatchTest, AnErrorStopsTheBatchAndReachesTheCaller) {
    DiskResources resources(CREWROLL_RESOURCE_DIR);
    AutoplayBatch::Settings settings;
    settings.games = 40;
    settings.jobs = 4;
    int handed = 0;
    EXPECT_THROW(AutoplayBatch::Play(resources, settings,
                                     [&](int, uint32_t, const AutoPlayer::Result&) {
                                         ++handed;
                                         throw std::runtime_error("full disk");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(handed, 1);
}

TEST(AutoplayBatchTest, ThreadCountDefaultsToTheCoresAndNeverPassesTheGames) {
    EXPECT_GE(AutoplayBatch::ThreadCount(0, 1000), 1);
    EXPECT_EQ(AutoplayBatch::ThreadCount(8, 3), 3);
    EXPECT_EQ(AutoplayBatch::ThreadCount(2, 3), 2);
    // With no games the limit would be 0, yet the answer stays at one thread.
    EXPECT_EQ(AutoplayBatch::ThreadCount(-1, 0), 1);
}

}  // namespace
