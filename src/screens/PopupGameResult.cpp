#include "screens/PopupGameResult.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"
#include "persistence/AchievementManager.h"
#include "persistence/HighScoreManager.h"
#include "persistence/SerializationManager.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/LocalizationManager.h"
#include "services/SceneNames.h"
#include "services/Services.h"
#include "threats/ThreatArea.h"
#include "ui/PopupWidgets.h"

namespace {
constexpr float kWidth = 480;
constexpr float kMargin = 28;
constexpr float kInnerWidth = kWidth - 2 * kMargin;
constexpr float kTitleHeight = 48;
constexpr float kGap = 16;
// The reason of a defeat takes at most this many lines of body text.
constexpr float kReasonHeight = 64;
// One line of the figures, with room to spare so a label never runs into the next.
constexpr float kLineHeight = 28;
constexpr float kTotalHeight = 52;
constexpr float kTotalSize = 40;
constexpr float kTotalLabelSize = 28;
constexpr float kHighscoreHeight = 34;
constexpr float kButtonWidth = 196;
constexpr float kButtonGap = 24;
constexpr float kScoreWidth = 110;

// Lines of a text: one more than its line breaks.
float LineCount(const std::string& text) {
    return 1.0f + static_cast<float>(std::count(text.begin(), text.end(), '\n'));
}

// A term of the score with its sign; a term of 0 carries none.
std::string Term(char sign, int32_t value) {
    return value == 0 ? std::string("0") : fmt::format("{}{}", sign, value);
}
}  // namespace

Behaviour* PopupGameResult::BuildTemplate(Node& slot) {
    Node& panel = PopupWidgets::AddPanel(slot, kNodeName, {kWidth, 400});
    auto& popup = panel.AddBehaviour<PopupGameResult>();
    popup._panel = &panel;

    Node& title = PopupWidgets::AddText(panel, kTitleName, "", PopupWidgets::kTitleSize, true);
    popup._title = &title;

    Node& reason = PopupWidgets::AddText(panel, kReasonName, "", PopupWidgets::kBodySize, false);
    reason.graphic->verticalAlign = VerticalAlign::Top;
    popup._reason = &reason;

    // The labels and the values share one box, both set against its bottom, so each value
    // stands beside its label; the box is as tall as their lines.
    Node& description =
        PopupWidgets::AddText(panel, kDescriptionName, "", PopupWidgets::kBodySize, false);
    description.graphic->align = TextAlign::Left;
    description.graphic->verticalAlign = VerticalAlign::Bottom;
    popup._description = &description;

    Node& score = PopupWidgets::AddText(panel, kScoreName, "", PopupWidgets::kBodySize, true);
    score.graphic->align = TextAlign::Right;
    score.graphic->verticalAlign = VerticalAlign::Bottom;
    popup._score = &score;

    // The score of a victory stands out under its terms.
    Node& totalLabel = PopupWidgets::AddLocalizedText(
        panel, kTotalLabelName, "tid.game_result.score", kTotalLabelSize, true);
    totalLabel.graphic->align = TextAlign::Left;
    popup._totalLabel = &totalLabel;
    Node& total = PopupWidgets::AddText(panel, kTotalName, "", kTotalSize, true);
    total.graphic->align = TextAlign::Right;
    total.graphic->color = kColorNewHighscore;
    popup._total = &total;

    Node& highscore = PopupWidgets::AddText(panel, kHighscoreName, "", 24, true);
    highscore.graphic->color = kColorHighscore;
    popup._highscore = &highscore;

    const Vec2 buttonSize{kButtonWidth, PopupWidgets::kPrimaryButtonHeight};
    Node& menu = PopupWidgets::AddButton(
        panel, kMainMenuName, "tid.game_result.main_menu", [&popup] { popup.ReturnToMainMenu(); },
        PopupWidgets::ButtonStyle::Secondary, buttonSize);
    PopupWidgets::Place(menu, {0.5f, 1}, {1, 1}, {-kButtonGap / 2, -kMargin}, buttonSize);
    popup._buttonMainMenu = &menu;

    Node& again = PopupWidgets::AddButton(
        panel, kPlayAgainName, "tid.game_result.play_again", [&popup] { popup.OnPlayAgain(); },
        PopupWidgets::ButtonStyle::Primary, buttonSize);
    PopupWidgets::Place(again, {0.5f, 1}, {0, 1}, {kButtonGap / 2, -kMargin}, buttonSize);
    popup._buttonPlayAgain = &again;
    popup.LayOut();
    return &popup;
}

void PopupGameResult::LayOut() {
    // Top to bottom, each part only when it has something to show, so no band stays blank.
    float y = kMargin;
    PopupWidgets::Place(*_title, {0.5f, 0}, {0.5f, 0}, {0, y}, {kInnerWidth, kTitleHeight});
    y += kTitleHeight + kGap;
    const bool reason = !_reason->graphic->text.empty();
    _reason->SetActive(reason);
    if (reason) {
        PopupWidgets::Place(*_reason, {0.5f, 0}, {0.5f, 0}, {0, y}, {kInnerWidth, kReasonHeight});
        y += kReasonHeight + kGap;
    }
    const float lines =
        std::max(LineCount(_description->graphic->text), LineCount(_score->graphic->text));
    const float figures = lines * kLineHeight;
    PopupWidgets::Place(*_description, {0.5f, 0}, {0.5f, 0}, {0, y}, {kInnerWidth, figures});
    PopupWidgets::Place(*_score, {1, 0}, {1, 0}, {-kMargin, y}, {kScoreWidth, figures});
    y += figures + kGap;
    const bool total = !_total->graphic->text.empty();
    _total->SetActive(total);
    _totalLabel->SetActive(total);
    if (total) {
        PopupWidgets::Place(*_totalLabel, {0.5f, 0}, {0.5f, 0}, {0, y},
                            {kInnerWidth, kTotalHeight});
        PopupWidgets::Place(*_total, {1, 0}, {1, 0}, {-kMargin, y},
                            {kScoreWidth + 60, kTotalHeight});
        y += kTotalHeight + kGap;
    }
    const bool highscore = !_highscore->graphic->text.empty();
    _highscore->SetActive(highscore);
    if (highscore) {
        PopupWidgets::Place(*_highscore, {0.5f, 0}, {0.5f, 0}, {0, y},
                            {kInnerWidth, kHighscoreHeight});
        y += kHighscoreHeight;
    }
    y += 24 + PopupWidgets::kPrimaryButtonHeight + kMargin;
    _panel->rect.sizeDelta = {kWidth, y};
}

int32_t PopupGameResult::GetScoreByDifficulty(GameSettings::Difficulty difficulty) {
    if (difficulty == GameSettings::Difficulty::Tutorial ||
        difficulty == GameSettings::Difficulty::Custom) {
        return 50;
    }
    return 100 * static_cast<int32_t>(difficulty) + 200;
}

int32_t PopupGameResult::ComputeScore(int32_t bonus, int32_t hull, int32_t shield, int32_t rounds,
                                      int32_t damageTaken) {
    // Summed wide and wrapped to 32 bits, as 32-bit arithmetic would, without overflowing.
    const int64_t sum = int64_t{bonus} + hull + shield - rounds - damageTaken;
    return static_cast<int32_t>(static_cast<uint32_t>(sum));
}

std::string PopupGameResult::DurationText(bool counted, float seconds) {
    if (!counted) return "-";
    // Whole seconds toward zero; a broken value (negative, not a number, huge) reads as 0.
    int64_t whole = 0;
    if (std::isfinite(seconds) && seconds > 0 &&
        seconds < static_cast<float>(std::numeric_limits<int32_t>::max())) {
        whole = static_cast<int64_t>(seconds);
    }
    // A time span of 0 hours, whole / 60 minutes and whole % 60 seconds shown as "mm:ss": the
    // minutes within the hour, so 62 minutes 5 seconds read 02:05.
    return fmt::format("{:02}:{:02}", (whole / 60) % 60, whole % 60);
}

void PopupGameResult::Init(GameController& controller, bool victory) {
    GameOutcome outcome;
    if (ThreatArea* threats = controller.threatArea()) outcome.rounds = threats->Round();
    if (ShipArea* ship = controller.shipArea(); ship && ship->GetIndicators()) {
        outcome.hull = ship->GetIndicators()->HpHull();
        outcome.shield = ship->GetIndicators()->HpShield();
    }
    outcome.stats = &controller.GetGameStats();
    Init(outcome, victory);
}

void PopupGameResult::Init(const GameOutcome& outcome, bool victory) {
    Engine* engine = GetNode().GetEngine();
    if (!engine || !engine->GameContext()) return;
    Services& services = Services::Of(*engine);
    GameSettings& settings = services.settings;
    LocalizationManager& localization = services.Localization();
    _stats = outcome.stats ? outcome.stats : &_freshStats;
    const GameStats& stats = *_stats;

    // 1. The game is over: it can no longer be continued.
    SerializationManager::RemoveSaveData(services.platform);
    // 2. Count it.
    settings.SetValue(GameSettings::Setting::GamesPlayed,
                      settings.GetValueInt(GameSettings::Setting::GamesPlayed) + 1);
    // 3. A tutorial is not played again from here.
    const bool tutorial = settings.Tutorial();
    _buttonPlayAgain->SetActive(!tutorial);
    if (tutorial) {
        _buttonMainMenu->rect.pivot = {0.5f, 1};
        _buttonMainMenu->rect.anchoredPosition.x = 0;
    }
    // 4. The difficulty and the duration.
    const GameSettings::Difficulty difficulty = settings.GetDifficulty();
    const std::string duration = DurationText(stats.GameDurationCounted, stats.GameDuration);
    // 5. The terms of the score.
    const int32_t rounds = outcome.rounds;
    const int32_t damageTaken = stats.DamageTaken;
    const int32_t hull = outcome.hull;
    const int32_t shield = outcome.shield;
    const int32_t bonus = GetScoreByDifficulty(difficulty);
    // 6. The best-score line, against the best held before this game.
    const int32_t heldBest = services.HighScores().Highscore();
    int32_t score = 0;
    bool newBest = false;
    if (victory) {
        score = ComputeScore(bonus, hull, shield, rounds, damageTaken);
        newBest = heldBest < score;
    }
    _scoreValue = score;
    _newBest = newBest;
    // No best yet (a first game): nothing to compare with, so no line of 0.
    _highscore->graphic->text =
        newBest ? localization.Translate("tid.game_result.new_personal_best")
        : heldBest > 0
            ? localization.TranslateFormat("tid.game_result.personal_highscore", heldBest)
            : std::string();
    _highscore->graphic->color = newBest ? kColorNewHighscore : kColorHighscore;

    if (!victory) {
        // 7. Defeat: locked out with hull left, or destroyed.
        _title->graphic->text = localization.Translate("tid.game_result.defeat");
        _reason->graphic->text = localization.Translate(
            hull > 0 ? "tid.game_result.defeat_locked" : "tid.game_result.defeat_destroyed");
        _description->graphic->text = localization.Translate("tid.game_result.defeat_details");
        _score->graphic->text = fmt::format("{}\n{}", rounds, damageTaken);
        _total->graphic->text.clear();
        LayOut();
        services.Achievements().OnGameLost();
        return;
    }

    // 8. Victory.
    _title->graphic->text = localization.Translate("tid.game_result.victory");
    _description->graphic->text = localization.TranslateFormat(
        "tid.game_result.score_details",
        localization.Translate(GameSettings::DifficultyName(difficulty)));
    _reason->graphic->text.clear();
    _score->graphic->text =
        fmt::format("{}\n{}\n{}\n{}\n{}\n{}", duration, Term('+', bonus), Term('+', hull),
                    Term('+', shield), Term('-', rounds), Term('-', damageTaken));
    _total->graphic->text = std::to_string(score);
    LayOut();
    // Easy, Medium and Hard only; a stored value outside the enumeration reports nothing.
    const auto value = static_cast<int32_t>(difficulty);
    if (value >= 0 && value <= static_cast<int32_t>(GameSettings::Difficulty::Hard)) {
        ReportHighscoreAndAchievements(score, rounds);
    } else if (difficulty == GameSettings::Difficulty::Custom) {
        services.Achievements().OnCustomGameWon();
    }
}

void PopupGameResult::ReportHighscoreAndAchievements(int32_t totalScore, int32_t rounds) {
    Engine* engine = GetNode().GetEngine();
    if (!engine || !engine->GameContext()) return;
    Services& services = Services::Of(*engine);
    HighScoreManager& highScores = services.HighScores();
    highScores.OnGameWon(totalScore);
    highScores.ReportScore(totalScore);
    services.Achievements().OnGameWon(_stats ? *_stats : _freshStats, totalScore, rounds);
}

void PopupGameResult::OnPlayAgain() {
    Engine* engine = GetNode().GetEngine();
    if (!engine || _left) return;
    _left = true;
    PopupWidgets::PlayClick(GetNode());
    engine->LoadScene(SceneNames::GameSceneFor(engine->GetPlatform().screen));
}

void PopupGameResult::ReturnToMainMenu() {
    Engine* engine = GetNode().GetEngine();
    if (!engine || _left) return;
    _left = true;
    PopupWidgets::PlayClick(GetNode());
    engine->LoadScene(SceneNames::kMenu);
}
