/*
 * Checks the popup that closes a game: its texts and colours, its layout, its two buttons, and
 * what it changes in the settings, the personal best, the reported scores, the achievements and
 * the saved-game file. Most tests fill the shared stats, then call End, which sets the difficulty,
 * opens the popup and hands it the outcome; the results are read from nodes found by name. Close
 * goes between two calls of End, since the nodes of both popups have the same names. The last test
 * has the game controller open the popup at the end of a real game.
 */
#include <gtest/gtest.h>

#include "game/GameController.h"
#include "game/GameSceneHarness.h"
#include "persistence/HighScoreManager.h"
#include "persistence/HighScoreRecord.h"
#include "persistence/SerializationManager.h"
#include "screens/AchievementViewsTestScene.h"
#include "screens/PopupGameResult.h"
#include "services/SceneNames.h"
#include "services/Services.h"
#include "ui/PopupController.h"
#include "ui/PopupPaths.h"
#include "ui/PopupTemplates.h"

namespace {

using Difficulty = GameSettings::Difficulty;
using Setting = GameSettings::Setting;

class PopupGameResultTest : public AchievementViewsTestScene {
protected:
    // The template is registered while the scene is built, because ShowPopup is given only a path
    // and needs the template for it by then.
    void SetUp() override {
        LoadTestScene([this](Node& root) {
            popups = &PopupController::Create(root);
            popups->Templates().Register(PopupPaths::GameResult, &PopupGameResult::BuildTemplate);
        });
        // Where the two buttons lead.
        for (const char* scene :
             {"Scenes/MainScenePhone", "Scenes/MainSceneTablet", "Scenes/SplashMobile"}) {
            // A tap on a button loads a scene by name, so each destination has to be registered. A
            // lone node is enough, as the tests look only at the name of the loaded scene.
            engine().RegisterScene(scene, [](Engine&) { return std::make_unique<Node>("Stub"); });
        }
        // The bytes need not form a readable save: the tests only ask whether the file is still
        // there once the popup has opened.
        fake.device.dataFolder.Write(SerializationManager::kFileName, {1, 2, 3});
    }

    // Ends a game: the popup opens and runs its step as the game controller does.
    PopupGameResult* End(Difficulty difficulty, bool victory,
                         PopupGameResult::GameOutcome outcome) {
        // Init is given no difficulty, so it has to be in the settings before the popup opens.
        settings().SetDifficulty(difficulty);
        auto* popup = popups->ShowPopup<PopupGameResult>(PopupPaths::GameResult);
        if (!popup) return nullptr;
        // The outcome points at the fixture's stats, which is why the tests leave this field out
        // of their initialisers and set the stats before they call End.
        outcome.stats = &stats;
        popup->Init(outcome, victory);
        return popup;
    }
    // Finds hidden nodes too. An absent node, or one without a graphic, gives "<missing>", so a
    // failed check prints that word and the test goes on.
    std::string Text(const char* name) {
        Node* node = engine().Root()->FindIncludingInactive(name);
        return node && node->graphic ? node->graphic->text : "<missing>";
    }
    // Unlike Text, this needs the node to exist and to have a graphic.
    Color ColorOf(const char* name) { return Find(name)->graphic->color; }
    // Closes the popup, as a new game would leave the scene.
    void Close() {
        // The time that passes lets the closed popup go before another opens under the same names.
        popups->ClosePopup();
        Tick(0.3f);
    }

    // Belongs to the loaded scene: a test that loads another one has to fetch it again from the
    // services.
    PopupController* popups = nullptr;
    // Kept from one End to the next within a test, so damage set for the first game still counts
    // in the second.
    GameStats stats{true};
};

TEST_F(PopupGameResultTest, AnEasyVictoryScores194AndIsANewBest) {
    stats.DamageTaken = 3;
    stats.GameDuration = 3725.4f;  // 62 minutes 5 seconds: only the minutes within the hour
    // The total is 200 + 5 + 4 - 12 - 3 = 194. The time is shown but adds nothing to it.
    ASSERT_NE(End(Difficulty::Easy, true, {.rounds = 12, .hull = 5, .shield = 4}), nullptr);

    EXPECT_EQ(Text(PopupGameResult::kTitleName), "Victory!");
    EXPECT_EQ(Text(PopupGameResult::kDescriptionName),
              "Time\nDifficulty bonus (Easy)\nHull\nShields\nRounds played\nDamage taken");
    EXPECT_EQ(Text(PopupGameResult::kScoreName), "02:05\n+200\n+5\n+4\n-12\n-3");
    EXPECT_EQ(Text(PopupGameResult::kTotalName), "194");
    EXPECT_NE(Find(PopupGameResult::kTotalLabelName), nullptr);
    // Only a defeat has a reason, so a victory must not even have the node.
    EXPECT_EQ(Find(PopupGameResult::kReasonName), nullptr);
    EXPECT_EQ(Text(PopupGameResult::kHighscoreName), "New personal best!");
    EXPECT_EQ(ColorOf(PopupGameResult::kHighscoreName), PopupGameResult::kColorNewHighscore);
    EXPECT_NE(Find(PopupGameResult::kPlayAgainName), nullptr);

    EXPECT_FALSE(fake.device.dataFolder.Exists(SerializationManager::kFileName));
    EXPECT_EQ(settings().GetValueInt(Setting::GamesPlayed), 1);
    // The new best has to be in the manager, for this run, and in the stored record, for later
    // ones.
    EXPECT_EQ(Services::Of(engine()).HighScores().Highscore(), 194);
    EXPECT_EQ(HighScoreRecord::Read(fake.platform), 194);
    ASSERT_EQ(fake.services.reportedScores.size(), 1u);
    EXPECT_EQ(fake.services.reportedScores[0].second, 194);
    EXPECT_EQ(Count(Achievement::WonEasyGame), 1);

    // The same score again is not a new best.
    Close();
    // The stats still hold 3 damage, so the total is 194 once more. A best has to be exceeded, not
    // just equalled.
    End(Difficulty::Easy, true, {.rounds = 12, .hull = 5, .shield = 4});
    EXPECT_EQ(Text(PopupGameResult::kHighscoreName), "Personal best: 194");
    EXPECT_EQ(ColorOf(PopupGameResult::kHighscoreName), PopupGameResult::kColorHighscore);
    EXPECT_EQ(settings().GetValueInt(Setting::GamesPlayed), 2);
}

TEST_F(PopupGameResultTest, TheScoreOfEveryKindOfVictory) {
    struct Case {
        Difficulty difficulty;
        // Hull, shield, rounds and damage stand in the order of their terms in scoreText, after
        // the bonus.
        int32_t hull, shield, rounds, damage;
        std::string scoreText;  // the terms after the time: a term of 0 has no sign
        // Can fall below zero: the last row is 200 + 1 + 0 - 150 - 90 = -39, which is neither
        // raised to 0 nor kept from being reported.
        std::string total;
        bool reported;
        // Only the tutorial offers no second game.
        bool playAgain;
    };
    const Case cases[] = {
        {Difficulty::Medium, 8, 4, 20, 0, "+300\n+8\n+4\n-20\n0", "292", true, true},
        {Difficulty::Hard, 6, 0, 25, 2, "+400\n+6\n0\n-25\n-2", "379", true, true},
        {Difficulty::Custom, 8, 4, 10, 0, "+50\n+8\n+4\n-10\n0", "52", false, true},
        {Difficulty::Tutorial, 7, 3, 9, 1, "+50\n+7\n+3\n-9\n-1", "50", false, false},
        {Difficulty::Easy, 1, 0, 150, 90, "+200\n+1\n0\n-150\n-90", "-39", true, true},
    };
    for (const Case& c : cases) {
        // Emptied on each pass, so that the size below counts the reports of this case alone.
        fake.services.reportedScores.clear();
        stats.DamageTaken = c.damage;
        End(c.difficulty, true, {.rounds = c.rounds, .hull = c.hull, .shield = c.shield});
        const std::string text = Text(PopupGameResult::kScoreName);
        // Cuts off the first line, the time, and leaves the terms from the bonus onwards.
        EXPECT_EQ(text.substr(text.find('\n') + 1), c.scoreText);
        EXPECT_EQ(Text(PopupGameResult::kTotalName), c.total);
        EXPECT_EQ(fake.services.reportedScores.size(), c.reported ? 1u : 0u) << c.scoreText;
        EXPECT_EQ(Find(PopupGameResult::kPlayAgainName) != nullptr, c.playAgain) << c.scoreText;
        Close();
    }
}

TEST_F(PopupGameResultTest, ACustomVictoryAboveTheBestReadsAsOneButChangesNothing) {
    // The total below is 50 + 8 + 4 - 10 = 52, so a best of 40 is one that it beats.
    HighScoreRecord::Write(fake.platform, 40);
    int customHooks = 0;
    // The counter shows when the custom rules are asked for: once for the custom victory, and not
    // again for the tutorial one.
    Achievements().SetCustomRulesReader([&] {
        ++customHooks;
        return AchievementManager::CustomGameRules{};
    });
    End(Difficulty::Custom, true, {.rounds = 10, .hull = 8, .shield = 4});
    EXPECT_EQ(Text(PopupGameResult::kHighscoreName), "New personal best!");
    EXPECT_EQ(ColorOf(PopupGameResult::kHighscoreName), PopupGameResult::kColorNewHighscore);
    // The label compares 52 with 40, but a custom game neither replaces the stored best nor
    // reports a score.
    EXPECT_EQ(Services::Of(engine()).HighScores().Highscore(), 40);
    EXPECT_TRUE(fake.services.reportedScores.empty());
    EXPECT_EQ(customHooks, 1);
    EXPECT_EQ(Count(Achievement::WonHardGame), 0);

    Close();
    // This also makes 52 points and leaves the best at 40. Both games still count as played.
    End(Difficulty::Tutorial, true, {.rounds = 10, .hull = 8, .shield = 4});
    EXPECT_EQ(customHooks, 1);
    EXPECT_EQ(Services::Of(engine()).HighScores().Highscore(), 40);
    EXPECT_EQ(settings().GetValueInt(Setting::GamesPlayed), 2);
}

TEST_F(PopupGameResultTest, ADefeatTellsHowItWasLostAndEndsTheRunOfHardVictories) {
    HighScoreRecord::Write(fake.platform, 250);
    // Some progress has to be there first, or the 0 expected below would not prove a reset.
    Achievements().OnAchievementProgress(Achievement::Won3HardGames);
    stats.DamageTaken = 11;
    stats.GameDurationCounted = false;
    // The hull still has 3 points, so the reason given is the crew. The second defeat below has
    // hull 0 and names the hull instead.
    End(Difficulty::Hard, false, {.rounds = 14, .hull = 3, .shield = 0});
    EXPECT_EQ(Text(PopupGameResult::kTitleName), "Defeat");
    EXPECT_EQ(Text(PopupGameResult::kReasonName),
              "Your whole crew is in the infirmary or locked on the scanners. The ship is adrift.");
    EXPECT_EQ(Text(PopupGameResult::kDescriptionName), "Rounds played\nDamage taken");
    EXPECT_EQ(Find(PopupGameResult::kTotalName), nullptr) << "a defeat scores nothing to show";
    // The figures of a defeat are plain counts without signs, as they are not terms of a sum.
    EXPECT_EQ(Text(PopupGameResult::kScoreName), "14\n11");
    EXPECT_EQ(Text(PopupGameResult::kHighscoreName), "Personal best: 250");
    EXPECT_EQ(ColorOf(PopupGameResult::kHighscoreName), PopupGameResult::kColorHighscore);
    EXPECT_EQ(Count(Achievement::Won3HardGames), 0);
    EXPECT_TRUE(fake.services.reportedScores.empty());
    EXPECT_FALSE(fake.device.dataFolder.Exists(SerializationManager::kFileName));
    EXPECT_EQ(settings().GetValueInt(Setting::GamesPlayed), 1);

    Close();
    End(Difficulty::Easy, false, {.rounds = 5, .hull = 0, .shield = 0});
    EXPECT_EQ(Text(PopupGameResult::kReasonName), "The hull has been destroyed.");
}

TEST_F(PopupGameResultTest, APopupShowsOnlyWhatItHasWithNoBlankBandBetween) {
    // The top edge of each part shown, top to bottom, against the bottom of the one before.
    auto expectStacked = [this](std::vector<const char*> names) {
        for (size_t i = 1; i < names.size(); ++i) {
            Node* above = Find(names[i - 1]);
            Node* below = Find(names[i]);
            ASSERT_NE(above, nullptr) << names[i - 1];
            ASSERT_NE(below, nullptr) << names[i];
            const Rect a = above->WorldRect();
            const Rect b = below->WorldRect();
            EXPECT_GE(b.y, a.y + a.h) << names[i] << " overlaps " << names[i - 1];
            EXPECT_LE(b.y, a.y + a.h + 24) << "a blank band above " << names[i];
        }
    };
    // A first game lost: no best to tell, so no "Personal best: 0".
    End(Difficulty::Easy, false, {.rounds = 4, .hull = 0, .shield = 0});
    Tick(0.3f);
    EXPECT_EQ(Find(PopupGameResult::kHighscoreName), nullptr);
    expectStacked({PopupGameResult::kTitleName, PopupGameResult::kReasonName,
                   PopupGameResult::kDescriptionName});
    Close();

    End(Difficulty::Easy, true, {.rounds = 12, .hull = 5, .shield = 4});
    Tick(0.3f);
    // Without a reason the description has to move up to the title. The score text is not listed,
    // because its lines pair up with those of the description.
    expectStacked({PopupGameResult::kTitleName, PopupGameResult::kDescriptionName,
                   PopupGameResult::kTotalName, PopupGameResult::kHighscoreName});
    const Rect panel = Find(PopupGameResult::kNodeName)->WorldRect();
    const Rect button = Find(PopupGameResult::kPlayAgainName)->WorldRect();
    const Rect best = Find(PopupGameResult::kHighscoreName)->WorldRect();
    EXPECT_GE(button.y, best.y + best.h);
    EXPECT_LE(button.y + button.h, panel.y + panel.h);
}

TEST_F(PopupGameResultTest, DurationAndBonusRules) {
    // 3725 seconds are 62 minutes and 5 seconds, and 62 modulo 60 leaves 02. In the same way 3600
    // becomes 00:00, while 412.9 drops its fraction and gives 6 minutes 52.
    EXPECT_EQ(PopupGameResult::DurationText(true, 3725.0f), "02:05");
    EXPECT_EQ(PopupGameResult::DurationText(true, 412.9f), "06:52");
    EXPECT_EQ(PopupGameResult::DurationText(true, 3600.0f), "00:00");
    EXPECT_EQ(PopupGameResult::DurationText(true, 0.0f), "00:00");
    // A duration that was not counted gives a dash whatever its value, while a negative one that
    // was counted reads as zero.
    EXPECT_EQ(PopupGameResult::DurationText(false, 125.0f), "-");
    EXPECT_EQ(PopupGameResult::DurationText(true, -5.0f), "00:00");
    EXPECT_EQ(PopupGameResult::GetScoreByDifficulty(Difficulty::Easy), 200);
    EXPECT_EQ(PopupGameResult::GetScoreByDifficulty(Difficulty::Medium), 300);
    EXPECT_EQ(PopupGameResult::GetScoreByDifficulty(Difficulty::Hard), 400);
    EXPECT_EQ(PopupGameResult::GetScoreByDifficulty(Difficulty::Tutorial), 50);
    EXPECT_EQ(PopupGameResult::GetScoreByDifficulty(Difficulty::Custom), 50);

    stats.GameDurationCounted = false;
    End(Difficulty::Easy, true, {.rounds = 12, .hull = 5, .shield = 4});
    const std::string text = Text(PopupGameResult::kScoreName);
    EXPECT_EQ(text.substr(0, text.find('\n')), "-");
}

TEST_F(PopupGameResultTest, PlayAgainStartsANewGameAndTheOtherButtonReturnsToTheMenu) {
    End(Difficulty::Easy, true, {.rounds = 12, .hull = 5, .shield = 4});
    Tick(0.3f);
    Tap(PopupGameResult::kPlayAgainName);
    Tick(kStep);
    EXPECT_EQ(engine().SceneName(), SceneNames::GameSceneFor(fake.device.screen));

    LoadScene(kScene);
    // The tap replaced the scene that the old pointer came from, so the controller is taken from
    // the newly loaded one.
    popups = Services::Of(engine()).popupController;
    End(Difficulty::Easy, false, {.rounds = 12, .hull = 0, .shield = 0});
    Tick(0.3f);
    Tap(PopupGameResult::kMainMenuName);
    Tick(kStep);
    EXPECT_EQ(engine().SceneName(), "Scenes/SplashMobile");
}

}  // namespace

namespace {

// The popup as the game opens it at the end of a real game.
class PopupGameResultGameTest : public GameSceneHarness {};

TEST_F(PopupGameResultGameTest,
       TheEndOfAGameOpensTheResultWithItsFiguresAndPlayAgainStartsANewOne) {
    StartGame();
    // Hull, shield and damage are set by hand, so that the round number is the only term of the
    // score left to the game.
    ShipBars().SetHullForTesting(5);
    ShipBars().SetShieldForTesting(4);
    Stats().DamageTaken = 3;
    // Read before the game ends and used in the expected texts, so the test does not rely on a
    // fixed round. At round 1 the total would be 200 + 5 + 4 - 1 - 3 = 205.
    const int32_t rounds = Threats().Round();
    Controller().OnGameEnded(true);
    Tick(0.3f);
    auto* popups = Services::Of(engine()).popupController;
    ASSERT_NE(popups, nullptr);
    EXPECT_EQ(popups->OpenPopupNames(), std::vector<std::string>{PopupPaths::GameResult});
    Node* score = Find(PopupGameResult::kScoreName);
    ASSERT_NE(score, nullptr);
    const std::string expected = "+200\n+5\n+4\n-" + std::to_string(rounds) + "\n-3";
    // Only the end of the text is compared, because the time on the first line depends on the run.
    EXPECT_TRUE(score->graphic->text.ends_with(expected)) << score->graphic->text;
    EXPECT_EQ(Find(PopupGameResult::kTotalName)->graphic->text,
              std::to_string(200 + 5 + 4 - rounds - 3));
    EXPECT_EQ(Services::Of(engine()).HighScores().Highscore(), 200 + 5 + 4 - rounds - 3);

    Tap(PopupGameResult::kPlayAgainName);
    Tick(kStep);
    EXPECT_EQ(engine().SceneName(), SceneNames::GameSceneFor(device->screen));
    // The new scene starts with no popup open and with a game controller whose game has not ended.
    EXPECT_EQ(Services::Of(engine()).popupController->PopupsCount(), 0);
    EXPECT_FALSE(engine().Root()->GetBehaviourInChildren<GameController>()->IsGameEnded());
}

}  // namespace
