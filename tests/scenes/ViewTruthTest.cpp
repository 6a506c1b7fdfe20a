// What the game scene shows holds against its state: the shield row across a nebula's visit,
// and every settled moment of many games played by the built-in player.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "autoplay/AutoplaySession.h"
#include "game/ActionsHarness.h"
#include "platform/DiskResources.h"
#include "scenes/ShownDump.h"
#include "scenes/ViewTruth.h"
#include "services/SceneNames.h"

namespace {

using Face = ShipDie::Face;

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

class ShieldRowTest : public ActionsHarness {
protected:
    nlohmann::json ShownShield() { return ShownDump::Build(engine())["shield"]; }
};

TEST_F(ShieldRowTest, ANebulaThatComesAndGoesLeavesThePipsTrue) {
    StartGame({});
    Bars().SetShieldForTesting(2);
    Tick(1.0f);
    ASSERT_EQ(ShownShield()["pips"], "1100");

    // The nebula's arrival takes the two points: the row says "offline" instead of pips.
    ThreatsArea().PlaceOnBoardForTesting(List({"EnemyShipNebulaData"}));
    Tick(1.0f);
    ASSERT_FALSE(Bars().GetShieldsOnline());
    EXPECT_EQ(ShownShield()["pips"], "----");
    EXPECT_EQ(ShownShield()["offlineLabel"], "Offline");
    EXPECT_EQ(Joined(ViewTruth::Mismatches(engine())), "");

    // Two Tactical dice (1 + 2) destroy it; the shields come back online, empty.
    RollWith(std::vector<Face>(6, Face::Tactical));
    OpenActions(1);
    Choose(1);
    OpenActions(2);
    Choose(1);
    Tick(1.0f);
    ASSERT_TRUE(ThreatsArea().Enemies().empty());
    ASSERT_TRUE(Bars().GetShieldsOnline());
    EXPECT_EQ(ShownShield()["pips"], "0000");
    EXPECT_TRUE(ShownShield()["offlineLabel"].is_null());

    // A recharge lights all four.
    SetDie(3, Face::Science, ShipDie::State::None);
    OpenActions(3);
    Choose(1);
    Tick(1.0f);
    EXPECT_EQ(Bars().HpShield(), 4);
    EXPECT_EQ(ShownShield()["pips"], "1111");
    EXPECT_EQ(Joined(ViewTruth::Mismatches(engine())), "");
}

TEST_F(ShieldRowTest, AGameResumedWithTheShieldsOfflineSaysSoFromTheStart) {
    StartGame({});
    Bars().SetShieldsOnline(false);
    Tick(1.0f);
    EXPECT_EQ(ShownShield()["offlineLabel"], "Offline");
    Bars().SetShieldsOnline(true);
    Tick(1.0f);
    EXPECT_EQ(ShownShield()["pips"], "0000");
    EXPECT_EQ(Joined(ViewTruth::Mismatches(engine())), "");
}

ScreenMetrics Screen(int width, int height, float dotsPerInch) {
    ScreenMetrics screen;
    screen.widthPixels = width;
    screen.heightPixels = height;
    screen.dotsPerInch = dotsPerInch;
    screen.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    return screen;
}

// The built-in player over many seeds and the three difficulties; at every moment the game
// waits for it with its views at rest, the screen must show the state. A larger frame step
// keeps hundreds of games quick; the game's timings do not depend on it.
TEST(ViewTruthSoakTest, ThreeHundredGamesShowTheirStateAtEverySettledMoment) {
    DiskResources resources{CREWROLL_RESOURCE_DIR};
    AutoplaySession session(resources);
    Engine* current = nullptr;
    int checks = 0;
    uint32_t seed = 0;
    std::vector<std::string> failures;
    AutoPlayer::Options options;
    options.step = 1.0f / 10.0f;
    options.isSettled = [&current] { return current && ViewTruth::IsSettled(*current); };
    options.onSettled = [&] {
        ++checks;
        std::vector<std::string> mismatches = ViewTruth::Mismatches(*current);
        if (!mismatches.empty() && failures.size() < 10) {
            failures.push_back("seed " + std::to_string(seed) + ":\n" + Joined(mismatches));
        }
    };
    session.SetPlayerOptions(options);
    // The end of each game too: once the result is up and the views have come to rest.
    int tabletGames = 0;
    session.SetEngineObserver([&](Engine* engine) {
        if (engine) tabletGames += engine->SceneName() == SceneNames::kGameTablet;
        if (!engine && current) {
            // The enemy phase that was running plays on behind the result.
            for (int frame = 0; frame < 120 && !ViewTruth::IsSettled(*current); ++frame) {
                current->Tick(0.25f);
            }
            if (ViewTruth::IsSettled(*current)) options.onSettled();
        }
        current = engine;
    });
    constexpr int kGames = 300;
    int stuck = 0;
    for (seed = 1; seed <= kGames; ++seed) {
        session.SetDifficulty(static_cast<GameSettings::Difficulty>(seed % 3));
        // A third of the games, at every difficulty, on the tablet scene: in turn in a
        // portrait tablet and in a landscape window, where the ship and the dice take the
        // second column.
        const bool tablet = seed % 9 < 3;
        session.SetScreen(!tablet               ? ScreenMetrics{}
                          : (seed / 9) % 2 == 0 ? Screen(1536, 2048, 264)
                                                : Screen(1600, 900, 96));
        const AutoPlayer::Result result = session.PlayGame(seed);
        stuck += result.outcome == AutoPlayer::Outcome::Stuck;
        EXPECT_NE(result.outcome, AutoPlayer::Outcome::Stuck)
            << "seed " << seed << ": " << result.stuckReason;
        if (failures.size() >= 10) break;
    }
    EXPECT_EQ(failures.size(), 0u) << Joined(failures);
    EXPECT_EQ(stuck, 0);
    EXPECT_GT(checks, kGames * 10) << "the views came to rest at the player's moves";
    EXPECT_EQ(tabletGames, 101) << "a third of the games play the tablet scene";
    std::cout << checks << " settled moments checked\n";
}

}  // namespace
