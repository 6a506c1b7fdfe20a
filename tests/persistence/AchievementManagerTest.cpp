/*
 * Drives an AchievementManager through its public hooks and checks three outputs: the statuses it
 * holds, the record file it writes and the progress it reports to the platform services. The tests
 * share a fixture whose in-memory device holds files, log and preferences, while the manager is
 * built on demand so that a test can prepare files first. State left on the device carries over
 * from one manager to the next within a test, which is how loading is exercised and why loops over
 * cases delete or rewrite the record file. The groups cover the configuration resource, loading,
 * game hooks, custom game rules, online sync and the debug operations.
 */
#include <gtest/gtest.h>

#include <set>

#include "persistence/AchievementManager.h"
#include "persistence/AchievementRecords.h"
#include "persistence/AchievementTestSupport.h"
#include "persistence/GameConfigProvider.h"
#include "persistence/GameSettings.h"
#include "persistence/GameStats.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

using Difficulty = GameSettings::Difficulty;
using Strings = std::vector<std::string>;

// The member order matters: settings is built from the preferences inside test, and the manager is
// handed both the platform and settings. Destruction runs in reverse, so the manager goes first.
class AchievementManagerTest : public ::testing::Test {
protected:
    // A manager made as at a launch, over the files the test left, with the real resource.
    AchievementManager& Launch() {
        // Dropping the old manager first keeps two from existing at once, since make_unique would
        // otherwise finish building the new one before the assignment destroyed the old.
        // References from an earlier launch dangle after this.
        manager.reset();
        GameConfigProvider provider(test.device.resources, test.device.log);
        manager = std::make_unique<AchievementManager>(test.platform, settings,
                                                       provider.GameConfig().AchievementList);
        return *manager;
    }
    // The same with one entry of the configuration changed.
    AchievementManager& LaunchWith(Achievement achievement,
                                   const std::function<void(AchievementConfig&)>& change) {
        GameConfigProvider provider(test.device.resources, test.device.log);
        // Works on a copy, so the change reaches only the manager built below and a later Launch()
        // gets the unmodified resource again.
        AchievementList list = provider.GameConfig().AchievementList;
        for (auto& entry : list.Achievements) {
            if (entry.Achievement == achievement) change(entry);
        }
        manager.reset();
        manager = std::make_unique<AchievementManager>(test.platform, settings, list);
        return *manager;
    }
    // Dereferences the lookup unchecked, so it needs a launched manager and an achievement that
    // has a status.
    int32_t Count(Achievement achievement) const {
        return manager->GetAchievementStatus(achievement)->Repetitions();
    }
    // The default score and rounds earn nothing by themselves: 200 is below the 345 points and 40
    // is above the 32 rounds that have achievements of their own.
    void Win(Difficulty difficulty, const GameStats& stats = GameStats(true), int32_t score = 200,
             int32_t rounds = 40) {
        // OnGameWon takes no difficulty; the manager can only learn it from the shared settings,
        // so it has to be set before the call.
        settings.SetDifficulty(difficulty);
        manager->OnGameWon(stats, score, rounds);
    }
    // Reads the file afresh instead of asking the manager, which makes it evidence of what was
    // really written. When the read yields nothing the result is an empty list, so a size check
    // fails cleanly.
    std::vector<AchievementStatus> Stored() {
        return AchievementRecords::Read(test.platform).value_or(std::vector<AchievementStatus>{});
    }
    // Reads the id from the live manager's configuration, so it can be used only after a launch.
    std::string IdOf(Achievement achievement) const {
        return manager->GetAchievementConfig(achievement)->Id;
    }

    AchievementTestDevice test;
    GameSettings settings{test.device.preferences};
    std::unique_ptr<AchievementManager> manager;
};

// --- The configuration resource ------------------------------------------------------------

TEST_F(AchievementManagerTest, TheResourceConfiguresEveryAchievementOnceWithItsTargetAndPicture) {
    // Discards what building the fixture may have logged, so the next check sees only the
    // provider's own messages.
    test.device.log.ClearCaptured();
    GameConfigProvider provider(test.device.resources, test.device.log);
    // GoogleTest evaluates the streamed part only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(test.device.log.Captured().empty()) << test.device.log.Captured().front();
    const auto& entries = provider.GameConfig().AchievementList.Achievements;
    ASSERT_EQ(entries.size(), 17u);
    // Together with the size of 17, 17 distinct values in each set prove that no achievement and
    // no id occurs twice.
    std::set<Achievement> seen;
    std::set<std::string> ids;
    for (const AchievementConfig& entry : entries) {
        const std::string name = AchievementName(entry.Achievement);
        seen.insert(entry.Achievement);
        ids.insert(entry.Id);
        const int32_t expected = name == "Defeated10Threats"     ? 10
                                 : name == "Defeated100Threats"  ? 100
                                 : name == "Defeated1000Threats" ? 1000
                                 : name == "Won3HardGames"       ? 3
                                                                 : 1;
        EXPECT_EQ(entry.TargetRepetitions, expected) << name;
        EXPECT_EQ(entry.Image, "Achievements/" + name);
        EXPECT_TRUE(test.device.resources.PictureFile(entry.Image).has_value()) << name;
        EXPECT_FALSE(entry.Repeatable) << name;
        // Won3HardGames is the one entry that ignores partial online progress;
        // SyncMergesTheOnlineProgressAsItsFlagsAllow relies on this.
        EXPECT_EQ(entry.SkipPartialSync, name == "Won3HardGames") << name;
    }
    EXPECT_EQ(seen.size(), 17u);
    EXPECT_EQ(ids.size(), 17u);
    EXPECT_EQ(provider.GameConfig().LeaderboardId, "crewroll.leaderboard.best_score");
}

TEST_F(AchievementManagerTest, ABrokenConfigurationFallsBackEntryByEntry) {
    std::vector<std::string> problems;
    // Text that does not parse at all counts as one problem, not one for each default entry that
    // has to stand in.
    GameConfig none = GameConfig::Parse("{ not json", problems);
    EXPECT_EQ(none.AchievementList.Achievements.size(), 17u);
    EXPECT_EQ(none.LeaderboardId, GameConfig::kDefaultLeaderboardId);
    EXPECT_EQ(problems.size(), 1u);

    // The same vector is passed again, so it is emptied to keep the first parse out of the count
    // below.
    problems.clear();
    GameConfig partial =
        GameConfig::Parse(R"({"LeaderboardId": 7, "AchievementList": {"Achievements": [
        {"Achievement": "SpeedRun", "Id": "speed", "TargetRepetitions": 0, "Repeatable": "yes"},
        {"Achievement": "NoSuchThing"},
        {"Achievement": "SpeedRun", "Id": "again"},
        {"Achievement": "Dealt7Damage", "Id": "dealt", "Repeatable": true, "Image": "X/Y"}]}})",
                          problems);
    const auto& list = partial.AchievementList;
    // The two usable entries come first in their written order, and the 15 achievements not
    // mentioned are filled in: 2 + 15 = 17.
    ASSERT_EQ(list.Achievements.size(), 17u);
    EXPECT_EQ(list.Achievements[0].Achievement, Achievement::SpeedRun);
    // The first entry for an achievement wins; the later one with the id "again" is dropped.
    EXPECT_EQ(list.Achievements[0].Id, "speed");
    EXPECT_EQ(list.Achievements[0].TargetRepetitions, 1);  // a target of 0 is refused
    EXPECT_FALSE(list.Achievements[0].Repeatable);
    // The unknown name and the repeated entry take up no position, so the fourth written entry
    // lands at index 1.
    EXPECT_EQ(list.Achievements[1].Achievement, Achievement::Dealt7Damage);
    EXPECT_TRUE(list.Achievements[1].Repeatable);
    EXPECT_EQ(list.Achievements[1].Image, "X/Y");
    // An achievement missing from the text gets its built-in target, not a general fallback of 1.
    EXPECT_EQ(list.Find(Achievement::Defeated100Threats)->TargetRepetitions, 100);
    // A number where a string is expected is refused, not converted.
    EXPECT_EQ(partial.LeaderboardId, GameConfig::kDefaultLeaderboardId);
    // the leaderboard, target, "yes", the unknown name, the repeated entry and the 15 missing
    EXPECT_EQ(problems.size(), 20u);
}

// --- Loading -------------------------------------------------------------------------------

TEST_F(AchievementManagerTest, AFreshStartHasEveryAchievementAtZeroInMenuOrderAndWritesNothing) {
    AchievementManager& achievements = Launch();
    ASSERT_EQ(achievements.Statuses().size(), 17u);
    for (size_t i = 0; i < 17; ++i) {
        EXPECT_EQ(achievements.Statuses()[i].Achievement(),
                  achievements.Config().Achievements[i].Achievement);
        EXPECT_EQ(achievements.Statuses()[i].Repetitions(), 0);
    }
    // Loading alone must not create the file; it first appears when something is saved.
    EXPECT_FALSE(test.device.dataFolder.Exists(AchievementRecords::kFileName));
    EXPECT_TRUE(
        test.device.log.HasCaptured("Loaded achievements from memory:/achievements.save, false"));
}

TEST_F(AchievementManagerTest, LoadingKeepsStoredStatusesAndAddsTheMissingOnes) {
    // The value 99 matches no configured achievement and stands for a record this configuration
    // does not know. It sits in the middle to show that the entries after it still load.
    AchievementRecords::Write(test.platform,
                              {AchievementStatus(Achievement::SpeedRun, 1),
                               AchievementStatus(static_cast<Achievement>(99), 4),
                               AchievementStatus(Achievement::Defeated100Threats, 42)});
    AchievementManager& achievements = Launch();
    Strings log;
    // Runs the load again with a line sink, because the load during Launch() had none. The
    // statuses must be replaced by this, not appended to, or the size check below would fail.
    achievements.DeserializeProgressDebug([&](const std::string& line) { log.push_back(line); });
    // Two of the 17 configured achievements are stored, so 15 are added to the three read: 18 in
    // all.
    ASSERT_EQ(achievements.Statuses().size(), 3u + 15u);  // the unknown one stays
    EXPECT_EQ(Count(Achievement::SpeedRun), 1);
    EXPECT_EQ(Count(Achievement::Defeated100Threats), 42);
    EXPECT_EQ(log[0], "Loading achievements :D");
    EXPECT_EQ(log[1], "    loaded SpeedRun, reps = 1");
    // A value without a name is logged as its number.
    EXPECT_EQ(log[2], "    loaded 99, reps = 4");
    EXPECT_EQ(log[3], "    loaded Defeated100Threats, reps = 42");
    // Missing entries are added after the stored ones, so WonEasyGame follows the three loaded
    // lines.
    EXPECT_EQ(log[4], "    added WonEasyGame missing");
    EXPECT_EQ(log.size(), 4u + 15u);
    EXPECT_TRUE(
        test.device.log.HasCaptured("Loaded achievements from memory:/achievements.save, true"));
}

TEST_F(AchievementManagerTest, ABrokenFileStartsEveryAchievementAtZeroWithOneDiagnostic) {
    std::vector<uint8_t> cut = ReferenceBytes("achievements.save");
    // Keeps just the first 300 bytes, so that the record breaks off before its end.
    cut.resize(300);
    test.device.dataFolder.Write(AchievementRecords::kFileName, cut);
    // A healthy neighbour file, there to show that trouble with one record file does not spread to
    // another.
    test.device.dataFolder.Write("/highscore.save", ReferenceBytes("highscore.save"));
    AchievementManager& achievements = Launch();
    for (const AchievementStatus& status : achievements.Statuses()) {
        EXPECT_EQ(status.Repetitions(), 0);
    }
    EXPECT_EQ(test.LogLines("Could not read"), 1);
    // The broken file stays until the next write; the other record files are not touched.
    EXPECT_EQ(*test.device.dataFolder.Read(AchievementRecords::kFileName), cut);
    EXPECT_EQ(*test.device.dataFolder.Read("/highscore.save"), ReferenceBytes("highscore.save"));
    // The first hook that saves replaces the broken file with a complete one holding all 17
    // statuses.
    achievements.OnThreatDefeated();
    EXPECT_EQ(Stored().size(), 17u);
}

// --- The hooks -----------------------------------------------------------------------------

TEST_F(AchievementManagerTest, ThreeHardWinsInARowCompleteWon3HardGamesAndALossResetsTheRun) {
    struct Case {
        std::string games;  // H E M won on that difficulty, L lost, A abandoned for a new game
        int32_t count;
    };
    // The count moves with each game. "HHLH" goes 1, 2, 0, 1 and "HLHH" goes 1, 0, 1, 2. A win on
    // another difficulty neither adds nor resets, so "HHEH" goes 1, 2, 2, 3. "HHMHL" reaches 3
    // before the loss and keeps it.
    const Case cases[] = {
        {"HHH", 3},  {"HHLH", 1}, {"HLHH", 2},
        {"HHAH", 1}, {"HHEH", 3}, {"HHMHL", 3},  // complete before the loss: it stays complete
        {"L", 0},
    };
    for (const Case& c : cases) {
        // Without this the new manager would load the counts of the previous case.
        test.device.dataFolder.Delete(AchievementRecords::kFileName);
        Launch();
        for (char game : c.games) {
            switch (game) {
                case 'H':
                    Win(Difficulty::Hard);
                    break;
                case 'M':
                    Win(Difficulty::Medium);
                    break;
                case 'E':
                    Win(Difficulty::Easy);
                    break;
                // Both 'L' and 'A' end up here: abandoning a game reaches the manager as a loss,
                // so "HHAH" goes 1, 2, 0, 1.
                default:
                    manager->OnGameLost();
                    break;
            }
        }
        EXPECT_EQ(Count(Achievement::Won3HardGames), c.count) << c.games;
        // For the case "L" nothing advances, yet the file must still exist with every status.
        EXPECT_EQ(Stored(), manager->Statuses()) << "every game writes the file";
    }
}

TEST_F(AchievementManagerTest, AVictoryAdvancesWhatItsFiguresEarn) {
    struct Case {
        std::string name;
        Difficulty difficulty;
        bool counted;
        float duration;
        int32_t score;
        int32_t rounds;
        int32_t enemiesRemaining;
        std::vector<Achievement> earned;
    };
    using A = Achievement;
    // Both are earned by victories whose die changes and shield recharges are zero, which the
    // statistics in the table leave untouched. The last part of this test sets them.
    const std::vector<A> always = {A::NoDieFaceChanges, A::NoShieldRecharges};
    auto with = [&](std::vector<A> extra) {
        extra.insert(extra.end(), always.begin(), always.end());
        return extra;
    };
    // Rows sit on either side of each limit: the duration must be below 413, the score at least
    // 345, the rounds at most 32 and the threats left at least 3. SpeedRun also needs counted
    // statistics. Neither SpeedRun nor StayOnTarget comes on Medium or Custom, however good the
    // figures. Custom still earns WonHardGame but does not advance Won3HardGames.
    const Case cases[] = {
        {"6:52 on Hard", Difficulty::Hard, true, 412.0f, 200, 40, 0,
         with({A::WonHardGame, A::Won3HardGames, A::SpeedRun})},
        {"just under 413", Difficulty::Hard, true, 412.99f, 200, 40, 0,
         with({A::WonHardGame, A::Won3HardGames, A::SpeedRun})},
        {"413 s", Difficulty::Hard, true, 413.0f, 200, 40, 0,
         with({A::WonHardGame, A::Won3HardGames})},
        {"uncounted", Difficulty::Hard, false, 10.0f, 200, 40, 0,
         with({A::WonHardGame, A::Won3HardGames})},
        {"fast on Medium", Difficulty::Medium, true, 10.0f, 200, 40, 5, with({A::WonNormalGame})},
        {"345 points", Difficulty::Easy, true, 900, 345, 40, 0,
         with({A::WonEasyGame, A::MoreThan345Points})},
        {"344 points", Difficulty::Easy, true, 900, 344, 40, 0, with({A::WonEasyGame})},
        {"32 rounds", Difficulty::Easy, true, 900, 200, 32, 0,
         with({A::WonEasyGame, A::WonIn32Rounds})},
        {"33 rounds", Difficulty::Easy, true, 900, 200, 33, 0, with({A::WonEasyGame})},
        {"3 threats left on Hard", Difficulty::Hard, true, 900, 200, 40, 3,
         with({A::WonHardGame, A::Won3HardGames, A::StayOnTarget})},
        {"2 threats left on Hard", Difficulty::Hard, true, 900, 200, 40, 2,
         with({A::WonHardGame, A::Won3HardGames})},
        {"another difficulty", Difficulty::Custom, true, 10, 200, 40, 5, with({A::WonHardGame})},
    };
    for (const Case& c : cases) {
        test.device.dataFolder.Delete(AchievementRecords::kFileName);
        Launch();
        GameStats stats(c.counted);
        stats.GameDuration = c.duration;
        stats.EnemiesRemaining = c.enemiesRemaining;
        Win(c.difficulty, stats, c.score, c.rounds);
        std::set<A> earned;
        for (const AchievementStatus& status : manager->Statuses()) {
            // Above zero means advanced, not complete: a single Hard win puts Won3HardGames here
            // with 1 of 3.
            if (status.Repetitions() > 0) earned.insert(status.Achievement());
        }
        // Comparing whole sets also catches an achievement that advanced when it should not have.
        EXPECT_EQ(earned, std::set<A>(c.earned.begin(), c.earned.end())) << c.name;
        EXPECT_EQ(Stored().size(), 17u) << c.name;
    }

    test.device.dataFolder.Delete(AchievementRecords::kFileName);
    Launch();
    GameStats changed(true);
    changed.DieChanges = 1;
    changed.ShieldRecharges = 2;
    Win(Difficulty::Easy, changed);
    EXPECT_EQ(Count(A::NoDieFaceChanges), 0);
    EXPECT_EQ(Count(A::NoShieldRecharges), 0);
}

TEST_F(AchievementManagerTest, WhileSignedInEveryStepIsReportedInTheOrderOfTheVictory) {
    test.services.authenticated = true;
    Launch();
    // These figures meet every condition of a Hard victory at once, so all eight possible reports
    // appear and their order can be checked.
    GameStats stats(true);
    stats.GameDuration = 100;
    stats.EnemiesRemaining = 4;
    Win(Difficulty::Hard, stats, 400, 20);
    Strings order;
    for (const auto& [id, percent] : test.services.reportedProgress) order.push_back(id);
    using A = Achievement;
    EXPECT_EQ(order,
              (Strings{IdOf(A::WonHardGame), IdOf(A::Won3HardGames), IdOf(A::NoDieFaceChanges),
                       IdOf(A::NoShieldRecharges), IdOf(A::MoreThan345Points),
                       IdOf(A::WonIn32Rounds), IdOf(A::SpeedRun), IdOf(A::StayOnTarget)}));
    // One win of three is reported as a percentage, 33.33..., which has no exact binary form;
    // hence the tolerance.
    EXPECT_NEAR(test.services.reportedProgress[1].second, 100.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(test.services.reportedProgress[0].second, 100.0);
}

TEST_F(AchievementManagerTest, RoundFeatsAdvanceAtTheirThresholdAndAgainWithEveryFurtherAction) {
    // Damage additions of 4, then 3, then 2 in one round.
    for (bool repeatable : {false, true}) {
        test.device.dataFolder.Delete(AchievementRecords::kFileName);
        // The service double outlives each manager, so reports from the previous pass have to be
        // removed by hand.
        test.services.reportedProgress.clear();
        test.services.authenticated = true;
        LaunchWith(Achievement::Dealt7Damage,
                   [&](AchievementConfig& c) { c.Repeatable = repeatable; });
        GameStats stats;
        Strings counts;
        for (int32_t damage : {4, 3, 2}) {
            // The statistics carry the running total of the round, here 4, 7 and 9. The threshold
            // of 7 is met by the second and third calls, and the third counts only for a
            // repeatable entry.
            stats.RoundDamageDealt += damage;
            manager->OnThreatDamaged(stats);
            counts.push_back(std::to_string(Count(Achievement::Dealt7Damage)));
        }
        EXPECT_EQ(counts, repeatable ? (Strings{"0", "1", "2"}) : (Strings{"0", "1", "1"}));
        ASSERT_EQ(test.services.reportedProgress.size(), repeatable ? 2u : 1u);
        if (repeatable) {
            // Progress is not capped for a repeatable entry: 2 repetitions of a target of 1 are
            // 200 percent.
            EXPECT_DOUBLE_EQ(test.services.reportedProgress[1].second, 200.0);
        }
    }

    Launch();
    GameStats stats;
    // Both figures start one below their thresholds, 4 of 5 and 2 of 3, and must earn nothing yet.
    stats.RoundHullRepaired = 4;
    manager->OnHullRepaired(stats);
    stats.RoundDiceReturned = 2;
    manager->OnInfirmaryDiceReturned(stats);
    EXPECT_EQ(Count(Achievement::Repaired5Hull), 0);
    EXPECT_EQ(Count(Achievement::Return3DiceFromInfirmary), 0);
    stats.RoundHullRepaired = 5;
    manager->OnHullRepaired(stats);
    stats.RoundDiceReturned = 3;
    manager->OnInfirmaryDiceReturned(stats);
    EXPECT_EQ(Count(Achievement::Repaired5Hull), 1);
    EXPECT_EQ(Count(Achievement::Return3DiceFromInfirmary), 1);
}

TEST_F(AchievementManagerTest, DefeatedThreatsCountTowardsAllThreeAndStopAtTheTarget) {
    test.services.authenticated = true;
    Launch();
    for (int i = 0; i < 12; ++i) manager->OnThreatDefeated();
    EXPECT_EQ(Count(Achievement::Defeated10Threats), 10);
    EXPECT_EQ(Count(Achievement::Defeated100Threats), 12);
    EXPECT_EQ(Count(Achievement::Defeated1000Threats), 12);
    // Three reports a defeat, in order, until the first is complete.
    auto& reports = test.services.reportedProgress;
    // The first 10 defeats advance all three achievements and the last 2 only the two unfinished
    // ones: 30 + 4 = 34 reports. A completed entry that is not repeatable is no longer reported.
    ASSERT_EQ(reports.size(), 10u * 3 + 2u * 2);
    EXPECT_EQ(reports[0].first, IdOf(Achievement::Defeated10Threats));
    // One defeat is a different share of each target: 1 of 10 is 10 percent, 1 of 100 is 1 and 1
    // of 1000 is 0.1.
    EXPECT_DOUBLE_EQ(reports[0].second, 10.0);
    EXPECT_DOUBLE_EQ(reports[1].second, 1.0);
    EXPECT_DOUBLE_EQ(reports[2].second, 0.1);
    EXPECT_EQ(Stored(), manager->Statuses());
}

TEST_F(AchievementManagerTest, ACustomVictoryEarnsTheKobayashiMaruOnlyWithItsParameters) {
    using Rules = AchievementManager::CustomGameRules;
    struct Case {
        Rules rules;
        bool earned;
    };
    // Earning needs sudden death, zero in both middle values and at least 5 in the last. Each
    // failing row breaks exactly one of these conditions.
    const Case cases[] = {
        {{true, 0, 0, 5}, true},  {{true, 0, 0, 9}, true},  {{false, 0, 0, 5}, false},
        {{true, 1, 0, 5}, false}, {{true, 0, 1, 5}, false}, {{true, 0, 0, 4}, false},
    };
    for (const Case& c : cases) {
        test.device.dataFolder.Delete(AchievementRecords::kFileName);
        // The reader replaces the stored parameters, so no custom game file is needed. It refers
        // to the current case and may be called only while this test's table exists.
        Launch().SetCustomRulesReader([&] { return c.rules; });
        manager->OnCustomGameWon();
        EXPECT_EQ(Count(Achievement::KobayashiMaru), c.earned ? 1 : 0);
        EXPECT_FALSE(test.device.dataFolder.Exists(AchievementRecords::kFileName))
            << "the progress waits for the next write";
    }
}

TEST_F(AchievementManagerTest, TheStoredCustomParametersAreReadFromTheirFile) {
    Launch();
    // With no file present the rules fall back to defaults: no sudden death and 2 initial threats.
    const AchievementManager::CustomGameRules none = manager->ReadCustomRules();
    EXPECT_FALSE(none.SuddenDeath);
    EXPECT_EQ(none.NInitialThreats, 2);

    // The reference file: sudden death, two excluded threats, three Don't Panic, five at start.
    test.device.dataFolder.Write("/customgame.save", ReferenceBytes("customgame.save"));
    // The manager is not relaunched after the file appears, so the rules must be read from disk at
    // each call and not kept from the first one.
    const AchievementManager::CustomGameRules stored = manager->ReadCustomRules();
    EXPECT_TRUE(stored.SuddenDeath);
    EXPECT_EQ(stored.ExcludedEnemies, 2);
    EXPECT_EQ(stored.NDontPanics, 3);
    EXPECT_EQ(stored.NInitialThreats, 5);
    // Sudden death and five initial threats would qualify, but two exclusions and three Don't
    // Panic cards do not.
    manager->OnCustomGameWon();
    EXPECT_EQ(Count(Achievement::KobayashiMaru), 0);

    const std::string kGame(NrbfLibrary::kGame);
    NrbfValue earning = NrbfValue::Object(
        NrbfClass("CustomGameConfig", kGame)
            .Add("Difficulty", NrbfValue::Enum("GameSettings+Difficulty", kGame, 4))
            .Add("ExcludedEnemies", NrbfList::Make(NrbfMemberType::String(), {}))
            .Add("NDontPanics", NrbfValue::Int32(0))
            .Add("NTotalThreats", NrbfValue::Int32(36))
            .Add("NInitialThreats", NrbfValue::Int32(6))
            .Add("SuddenDeath", NrbfValue::Boolean(true)));
    test.device.dataFolder.Write("/customgame.save", *NrbfWriter::Write(earning));
    manager->OnCustomGameWon();
    EXPECT_EQ(Count(Achievement::KobayashiMaru), 1);

    // Three bytes are no valid record, so reading falls back to the defaults, as with an absent
    // file, and the earlier sudden death does not linger.
    test.device.dataFolder.Write("/customgame.save", {1, 2, 3});
    EXPECT_FALSE(manager->ReadCustomRules().SuddenDeath);
}

// --- Sync and the debug operations ---------------------------------------------------------

TEST_F(AchievementManagerTest, SyncMergesTheOnlineProgressAsItsFlagsAllow) {
    // The stored order is also the order of syncing, so the log indexes below depend on it.
    AchievementRecords::Write(test.platform,
                              {AchievementStatus(Achievement::Won3HardGames, 1),
                               AchievementStatus(Achievement::Defeated100Threats, 10),
                               AchievementStatus(Achievement::WonEasyGame, 1),
                               AchievementStatus(Achievement::SpeedRun, 0),
                               AchievementStatus(Achievement::Defeated10Threats, 10)});
    // Loading adds the 12 achievements not stored; they take part in the sync too and account for
    // a share of the log lines.
    Launch();
    test.services.authenticated = true;
    test.services.progress = {
        {IdOf(Achievement::Won3HardGames), 66.6},       // partial, and this entry skips those
        {IdOf(Achievement::Defeated100Threats), 55.0},  // partial, taken: 55 of 100
        {IdOf(Achievement::WonEasyGame), 0.0},          // behind: the local value is reported
        {IdOf(Achievement::SpeedRun), 100.0},
        {IdOf(Achievement::Defeated10Threats), 100.00001},  // equal within a float's rounding
    };
    Strings log;
    manager->SyncAchievements([&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(Count(Achievement::Won3HardGames), 1);
    // The percentage is turned into repetitions of the target: 55 percent of 100 gives 55, and 100
    // percent of SpeedRun's 1 gives 1.
    EXPECT_EQ(Count(Achievement::Defeated100Threats), 55);
    EXPECT_EQ(Count(Achievement::WonEasyGame), 1);
    EXPECT_EQ(Count(Achievement::SpeedRun), 1);
    EXPECT_EQ(Count(Achievement::Defeated10Threats), 10);
    // Only an online value that is behind is reported back. Values taken from online, skipped or
    // equal cause no report.
    ASSERT_EQ(test.services.reportedProgress.size(), 1u);
    EXPECT_EQ(test.services.reportedProgress[0],
              (std::pair<std::string, double>{IdOf(Achievement::WonEasyGame), 100.0}));
    EXPECT_EQ(Stored(), manager->Statuses());

    // Two opening lines, then a comparison and an outcome for each of the 17 statuses.
    // Won3HardGames has no outcome line because its partial value is skipped, hence the minus one:
    // 2 + 10 + 24 - 1 = 35.
    ASSERT_EQ(log.size(), 2u + 5u * 2 + 12u * 2 - 1u);
    EXPECT_EQ(log[0], "Trying to sync achievements :D");
    EXPECT_EQ(log[1], "Syncing achievements...");
    // 33.333332 is one third of 100 in single precision, so the exact text depends on the local
    // percentage being a float.
    EXPECT_EQ(log[2], " - sync Won3HardGames: L33.333332 vs o66.6");
    EXPECT_EQ(log[3], " - sync Defeated100Threats: L10 vs o55");
    EXPECT_EQ(log[4], "    using online value");
    EXPECT_EQ(log[5], " - sync WonEasyGame: L100 vs o0");
    EXPECT_EQ(log[6], "    using local value");
    EXPECT_EQ(log[7], " - sync SpeedRun: L0 vs o100");
    EXPECT_EQ(log[8], "    using online value");
    EXPECT_EQ(log[9], " - sync Defeated10Threats: L100 vs o100.00001");
    EXPECT_EQ(log[10], "    already updated");
}

TEST_F(AchievementManagerTest, SkipPartialSyncTakesOnlyACompleteOnlineValue) {
    struct Case {
        double online;
        bool skipPartial;
        int32_t count;
    };
    // Won3HardGames has a target of 3; the local count is 1.
    const Case cases[] = {{50.0, true, 1},  {100.0, true, 3}, {99.5, true, 2},
                          {50.0, false, 1}, {70.0, false, 2}, {250.0, false, 3}};
    for (const Case& c : cases) {
        // Written anew for each case, because a sync that takes the online value saves it and the
        // next case would not start from 1.
        AchievementRecords::Write(test.platform,
                                  {AchievementStatus(Achievement::Won3HardGames, 1)});
        LaunchWith(Achievement::Won3HardGames,
                   [&](AchievementConfig& config) { config.SkipPartialSync = c.skipPartial; });
        test.services.authenticated = true;
        // IdOf() asks the manager, so this has to follow the launch.
        test.services.progress = {{IdOf(Achievement::Won3HardGames), c.online}};
        manager->SyncAchievements();
        EXPECT_EQ(Count(Achievement::Won3HardGames), c.count)
            << c.online << "% skip partial " << c.skipPartial;
    }
}

TEST_F(AchievementManagerTest, SyncNeedsASignedInPlayerAndTheOnlineValues) {
    AchievementRecords::Write(test.platform, {AchievementStatus(Achievement::WonEasyGame, 1)});
    Launch();
    test.services.progress = {{IdOf(Achievement::SpeedRun), 100.0}};
    Strings log;
    auto collect = [&](const std::string& line) { log.push_back(line); };
    manager->SyncAchievements(collect);
    // Without a signed-in player a single line is logged and the available online value is left
    // alone.
    EXPECT_EQ(log, Strings{"Not syncing achievements :("});
    EXPECT_EQ(Count(Achievement::SpeedRun), 0);

    // The answer comes after the manager is gone: nothing happens.
    test.services.authenticated = true;
    // Holds the answer back until Deliver(), which leaves room to destroy the manager while its
    // request is still pending.
    test.services.deferAnswers = true;
    manager->SyncAchievements();
    manager.reset();
    test.services.Deliver();
    // Had the late answer been handled, the file would have been rewritten with all 17 statuses;
    // it still holds the single one from the start.
    EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(AchievementManagerTest, TheDebugOperationsClearOrCompleteEverythingAndWrite) {
    Launch();
    // Leaves partial progress behind, so All() has to set each count to its target and not add the
    // target to what is there.
    manager->OnThreatDefeated();
    manager->All();
    for (const AchievementConfig& config : manager->Config().Achievements) {
        EXPECT_EQ(Count(config.Achievement), config.TargetRepetitions);
    }
    EXPECT_EQ(Stored(), manager->Statuses());
    EXPECT_TRUE(test.device.log.HasCaptured("Saved achievements to memory:/achievements.save"));
    manager->Clear();
    // Reads the file and not the manager, which shows that clearing is saved at once.
    for (const AchievementStatus& status : Stored()) EXPECT_EQ(status.Repetitions(), 0);
}

}  // namespace
