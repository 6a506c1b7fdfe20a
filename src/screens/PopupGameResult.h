#pragma once

#include <cstdint>
#include <string>

#include "persistence/GameSettings.h"
#include "persistence/GameStats.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "ui/Palette.h"

class GameController;
class Node;

// The popup at the end of a game: it ends the saved game, counts the game, shows the result
// (the reason of a defeat, the terms of a victory's score and the score itself, large) and the
// best-score line when there is a best to tell, hands the score to the best score, the
// leaderboard and the achievements, and offers to play again or to return to the menu.
//     auto* result = popups.ShowPopup<PopupGameResult>(PopupPaths::GameResult);
//     if (result) result->Init(*this, victory);
class PopupGameResult : public Behaviour {
public:
    static constexpr const char* kNodeName = "PopupGameResult";
    static constexpr const char* kTitleName = "GameResultTitle";
    static constexpr const char* kDescriptionName = "GameResultDescription";
    static constexpr const char* kReasonName = "GameResultReason";
    static constexpr const char* kScoreName = "GameResultScore";
    static constexpr const char* kTotalName = "GameResultTotal";
    static constexpr const char* kTotalLabelName = "GameResultTotalLabel";
    static constexpr const char* kHighscoreName = "GameResultHighscore";
    static constexpr const char* kPlayAgainName = "ButtonPlayAgain";
    static constexpr const char* kMainMenuName = "ButtonMainMenu";
    // The best-score line: a new best, and every other case.
    static constexpr Color kColorNewHighscore = Palette::kGold;
    static constexpr Color kColorHighscore = Palette::kTextSecondary;

    // What the popup reads of the ended game.
    struct GameOutcome {
        int32_t rounds = 0;
        int32_t hull = 0;
        int32_t shield = 0;
        const GameStats* stats = nullptr;  // a fresh record stands in when null
    };

    // The template PopupPaths::GameResult: builds the popup inside `slot`.
    static Behaviour* BuildTemplate(Node& slot);

    // The whole end-of-game step for the game of `controller`.
    void Init(GameController& controller, bool victory);
    // The same step for a game given by its numbers.
    void Init(const GameOutcome& outcome, bool victory);

    // The difficulty bonus: 50 for Tutorial and Custom, else 100 x difficulty + 200.
    static int32_t GetScoreByDifficulty(GameSettings::Difficulty difficulty);
    // A victory's score: bonus + hull + shields - rounds - damage taken (may be negative).
    static int32_t ComputeScore(int32_t bonus, int32_t hull, int32_t shield, int32_t rounds,
                                int32_t damageTaken);
    // "mm:ss" of a counted duration (minutes within the hour), "-" when it was not counted.
    static std::string DurationText(bool counted, float seconds);

    // Best score, leaderboard and achievements of a victory on Easy, Medium or Hard.
    void ReportHighscoreAndAchievements(int32_t totalScore, int32_t rounds);
    void OnPlayAgain();
    void ReturnToMainMenu();
    // The score of the game shown (0 for a defeat) and whether it beat the best held before.
    int32_t Score() const { return _scoreValue; }
    bool NewBest() const { return _newBest; }

private:
    // Places the parts that have something to show one under the other and sizes the panel.
    void LayOut();

    Node* _panel = nullptr;
    Node* _title = nullptr;
    Node* _reason = nullptr;
    Node* _total = nullptr;
    Node* _totalLabel = nullptr;
    Node* _description = nullptr;
    Node* _score = nullptr;
    Node* _highscore = nullptr;
    Node* _buttonPlayAgain = nullptr;
    Node* _buttonMainMenu = nullptr;
    const GameStats* _stats = nullptr;
    GameStats _freshStats;  // stands in for a game without statistics
    bool _left = false;
    int32_t _scoreValue = 0;
    bool _newBest = false;
};
