#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "persistence/GameSettings.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "ui/PopupKeyboardFocus.h"

class AnimationTarget;
class Node;
class PanelDialog;
class PopupController;
class ScreenMetrics;

// The main menu: decides what a new or returning player sees first (the welcome dialog that
// offers the tutorial, the game-services question, the drag-and-drop hint), keeps the chosen
// difficulty until a game starts, starts a new game or continues the saved one, and moves
// between the menu's five panels with a cross-fade. The first time it starts after launch it
// also brings up the app-wide services (frame rate, game services, the tip jar's store).
class SplashController : public Behaviour {
public:
    // The panels, one shown at a time.
    enum class Panel : int32_t { MainMenu, Options, Debug, Achievements, CustomGame };

    static constexpr const char* kNodeName = "SplashController";
    static constexpr const char* kPanelMainMenuName = "PanelMainMenu";
    static constexpr const char* kPanelDebugName = "PanelDebug";
    static constexpr const char* kPanelAchievementsName = "PanelAchievements";
    static constexpr const char* kPanelCustomGameName = "PanelCustomGame";
    // The options panel is named by OptionsMenu::kNodeName.
    static constexpr const char* kPanelGameName = "PanelGame";
    // Holds the keyboard focus of the message panel (KeyboardTarget).
    static constexpr const char* kDialogKeyboardFocusName = "DialogKeyboardFocus";
    // Covers the panels while they cross-fade, so no tap reaches one on its way out.
    static constexpr const char* kTransitionBlockerName = "PanelTransitionBlocker";
    // The buttons of the main menu.
    static constexpr const char* kButtonNewGameName = "ButtonNewGame";
    static constexpr const char* kButtonContinueName = "ButtonContinue";
    static constexpr const char* kButtonEasyName = "ButtonEasy";
    static constexpr const char* kButtonMediumName = "ButtonMedium";
    static constexpr const char* kButtonHardName = "ButtonHard";
    static constexpr const char* kButtonDifficultyHelpName = "ButtonDifficultyHelp";
    static constexpr const char* kButtonTutorialName = "ButtonTutorial";
    static constexpr const char* kButtonCustomGameName = "ButtonCustomGame";
    static constexpr const char* kButtonOptionsName = "ButtonOptions";
    // The "selected" marks of the three difficulty choices.
    static constexpr const char* kToggleEasyName = "ToggleEasy";
    static constexpr const char* kToggleMediumName = "ToggleMedium";
    static constexpr const char* kToggleHardName = "ToggleHard";
    // The back buttons of the panels other than the options (whose own is
    // OptionsMenu::kButtonCloseName).
    static constexpr const char* kButtonCloseDebugName = "DebugButtonBack";
    static constexpr const char* kButtonCloseAchievementsName = "AchievementsButtonBack";
    static constexpr const char* kButtonCloseCustomGameName = "CustomGameButtonBack";

    static constexpr float kFadeDuration = 0.2f;
    // The reference layout is this wide on a screen whose short side is at most kNarrowInches,
    // and kWidthPerInch wider for every inch beyond; always kReferenceHeight high.
    static constexpr float kReferenceWidth = 540;
    static constexpr float kReferenceHeight = 1000;
    static constexpr float kNarrowInches = 2.7f;
    static constexpr float kWidthPerInch = 100;
    static constexpr int32_t kGamesBeforeDragAndDropHint = 5;

    // The objects of the menu scene that the controller drives; the scene builds them.
    struct Views {
        Node* panelMainMenu = nullptr;
        Node* panelOptions = nullptr;
        Node* panelDebug = nullptr;
        Node* panelAchievements = nullptr;
        Node* panelCustomGame = nullptr;
        Node* panelGame = nullptr;
        PanelDialog* panelDialog = nullptr;
        Node* btContinueGame = nullptr;
        Node* toggleEasy = nullptr;
        Node* toggleMedium = nullptr;
        Node* toggleHard = nullptr;
        Node* transitionBlocker = nullptr;
        PopupController* popupController = nullptr;
    };

    // The menu's layout size on `screen`: wider on a larger screen, so it shows more around
    // the same column.
    static Vec2 ReferenceSize(const ScreenMetrics& screen);
    static const char* PanelName(Panel panel);

    explicit SplashController(Views views);

    // The menu's start: the launch's work the first time, then the difficulty, the panels,
    // the first dialog and the continue button. Runs once, when the scene is put up, so the
    // menu is complete before its first frame.
    void OnEnable() override;
    // The back key.
    void Update(float dt) override;

    // --- Handlers of the menu's buttons -------------------------------------------------------
    void SetDifficulty(GameSettings::Difficulty value);
    void OnNewGame();
    void ContinueGame();
    void OnPlayTutorial();
    void OnPlayCustomGame();
    void OnSkipTutorial();
    void OnHideDialog();
    void OnLoginToSocial();
    void OnDontUseSocial();
    void OnOptions();
    void OnCloseOptions();
    void OnDebug();
    void OnCloseDebug();
    void OnAchievements();
    void OnCloseAchievements();
    void OnCustomGame();
    void OnCloseCustomGame();
    void ShowDifficultiesHelp();

    // The panel the arrow keys and Enter work outside the popups: the message panel while it
    // is shown, settled and uncovered; none otherwise (the popups' own focus has them then).
    PopupKeyboardFocus::Target KeyboardTarget() const;

    // --- What the menu shows (state dump, tests) ----------------------------------------------
    // The panel shown, or the one fading in while the panels change.
    Panel CurrentPanel() const { return _currentPanel; }
    bool IsChangingPanel() const { return _changingPanel; }
    // The message key of the dialog shown in place of the game panel; none when the game
    // panel shows.
    std::optional<std::string> ShownDialog() const;
    GameSettings::Difficulty GetDifficulty() const { return _difficulty; }
    bool IsContinueShown() const;
    // What the services reported while this menu was shown (the tip jar's store, the
    // achievements' sync), one line each; the debug panel shows it.
    const std::string& DebugLog() const { return _debugLog; }
    // Appends one line to the debug log and tells the listener, if any.
    void AppendDebugLog(const std::string& line);
    // Appends `text` as it stands (the debug panel writes parts of a line).
    void AppendDebugText(const std::string& text);
    void SetDebugLogListener(std::function<void(const std::string& log)> listener) {
        _debugLogListener = std::move(listener);
    }
    // A callback that appends to this menu's debug log while the menu exists, and does
    // nothing afterwards (the services keep it beyond the scene).
    std::function<void(const std::string&)> DebugSink();

private:
    // The sink of DebugSink for a menu that may be gone by the time it is called.
    static std::function<void(const std::string&)> SinkOf(SplashController* menu,
                                                          std::weak_ptr<bool> alive);
    void StartMenu();
    void OnGameLoading();
    void ChooseFirstDialog(bool hasWonGame);
    void ShowDialog(bool shown);
    void DoNewGame(GameSettings::Difficulty difficulty);
    void StartNewGame();
    void DiscardCurrentGameIfAny();
    // Whether there is a saved game that the game scene would resume: a file that cannot be
    // resumed counts as none (it is left where it is until a game overwrites it).
    bool HasResumableSavedGame() const;
    void UpdateColors();
    void ChangePanel(Panel hide, Panel show);
    void FadePanelIn(AnimationTarget& target);
    void FadePanelOut(AnimationTarget& target);
    AnimationTarget* RunnerOf(Panel panel) const;
    void EndPanelChange();
    AnimationTarget& OwnRunner();
    std::string Translate(const std::string& tid);
    void PlayClick();
    void HandleBackKey();

    Views _views;
    PopupController* _popupController = nullptr;
    AnimationTarget* _animationTarget = nullptr;
    AnimationTarget* _panelMainMenu = nullptr;
    AnimationTarget* _panelOptions = nullptr;
    AnimationTarget* _panelDebug = nullptr;
    AnimationTarget* _panelAchievements = nullptr;
    AnimationTarget* _panelCustomGame = nullptr;
    GameSettings::Difficulty _difficulty = GameSettings::Difficulty::Easy;
    Panel _currentPanel = Panel::MainMenu;
    bool _started = false;
    bool _changingPanel = false;
    bool _signingIn = false;
    // Set once a game scene has been asked for: the menu starts nothing more.
    bool _gameStarting = false;
    std::string _debugLog;
    std::function<void(const std::string&)> _debugLogListener;
    // Expires with the controller: a sink or an answer that comes after the menu is gone
    // leaves its views alone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
