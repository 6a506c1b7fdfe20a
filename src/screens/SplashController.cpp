/*
 * Runs the main menu scene: its first dialog, the choice of difficulty, the start of games and the
 * changes between its panels. OnEnable prepares everything once through StartMenu, and after that
 * button handlers and the back key drive it. Two flags guard the flow: _changingPanel while panels
 * cross-fade and _gameStarting once the game scene has been asked for. Both new and continued
 * games end in StartNewGame, so a stored game has to be discarded beforehand if it is not to be
 * continued. Answers that arrive later from the platform check that the run, and where needed this
 * menu, still exists.
 */
#include "screens/SplashController.h"

#include <algorithm>
#include <utility>

#include "game/SavedGameCheck.h"
#include "persistence/AchievementManager.h"
#include "persistence/ISavedGameStore.h"
#include "persistence/SerializationManager.h"
#include "platform/Engine.h"
#include "platform/IGameServices.h"
#include "platform/Node.h"
#include "platform/ScreenMetrics.h"
#include "screens/OptionsMenu.h"
#include "services/AudioMaster.h"
#include "services/IAPManager.h"
#include "services/LocalizationManager.h"
#include "services/SceneNames.h"
#include "services/Services.h"
#include "services/SocialUtils.h"
#include "ui/AnimationCallback.h"
#include "ui/AnimationFadeTo.h"
#include "ui/AnimationSequence.h"
#include "ui/AnimationTarget.h"
#include "ui/PanelDialog.h"
#include "ui/PopupController.h"

using Setting = GameSettings::Setting;
using Difficulty = GameSettings::Difficulty;

Vec2 SplashController::ReferenceSize(const ScreenMetrics& screen) {
    // Only inches beyond kNarrowInches widen the reference: a screen at or below that limit gets
    // exactly kReferenceWidth, and one two inches above it gets 2 x kWidthPerInch more. The height
    // stays fixed.
    const float extraInches = std::max(0.0f, screen.ShorterSideInches() - kNarrowInches);
    return {kReferenceWidth + kWidthPerInch * extraInches, kReferenceHeight};
}

const char* SplashController::PanelName(Panel panel) {
    switch (panel) {
        case Panel::MainMenu:
            return "MainMenu";
        case Panel::Options:
            return "Options";
        case Panel::Debug:
            return "Debug";
        case Panel::Achievements:
            return "Achievements";
        case Panel::CustomGame:
            return "CustomGame";
    }
    return "MainMenu";
}

SplashController::SplashController(Views views)
    : _views(views), _popupController(views.popupController) {
    // A panel without a view gets a null runner, and ChangePanel later refuses any change to or
    // from it.
    auto runner = [](Node* panel) { return panel ? &AnimationTarget::Of(*panel) : nullptr; };
    _panelMainMenu = runner(_views.panelMainMenu);
    _panelOptions = runner(_views.panelOptions);
    _panelDebug = runner(_views.panelDebug);
    _panelAchievements = runner(_views.panelAchievements);
    _panelCustomGame = runner(_views.panelCustomGame);
}

// --- Start ----------------------------------------------------------------------------------

void SplashController::OnEnable() {
    // The menu is set up on the first enabling only, so a later one does not bring back the first
    // panel or ask the dialog's question again.
    if (_started) return;
    _started = true;
    StartMenu();
}

void SplashController::StartMenu() {
    Engine& engine = GetEngine();
    Services& services = Services::Of(engine);
    GameSettings& settings = services.settings;

    bool hasWonGame = false;
    for (Achievement won :
         {Achievement::WonEasyGame, Achievement::WonNormalGame, Achievement::WonHardGame}) {
        const AchievementStatus* status = services.Achievements().GetAchievementStatus(won);
        // One win at any of the three difficulties is enough. The result serves only to decide on
        // the drag and drop hint.
        if (status && status->Repetitions() > 0) hasWonGame = true;
    }
    // This runs for the first menu of a run only, since OnGameLoading clears the flag it depends
    // on.
    if (services.gameLoading) OnGameLoading();
    services.IAP().Initialize(DebugSink());
    engine.SetReferenceSize(ReferenceSize(engine.GetPlatform().screen));

    _difficulty = settings.GetBasicDifficulty();
    UpdateColors();

    _currentPanel = Panel::MainMenu;
    if (_views.panelMainMenu) {
        // Only the main menu needs its opacity set here, as the other panels get theirs from
        // FadePanelIn when they are shown.
        _views.panelMainMenu->opacity = 1;
        _views.panelMainMenu->SetActive(true);
    }
    for (Node* panel : {_views.panelOptions, _views.panelDebug, _views.panelAchievements,
                        _views.panelCustomGame}) {
        if (panel) panel->SetActive(false);
    }
    if (_views.transitionBlocker) _views.transitionBlocker->SetActive(false);

    // The dialog is chosen after the panels are reset, and it decides whether the game panel or
    // the dialog panel is visible inside the main menu.
    ChooseFirstDialog(hasWonGame);
    if (_views.btContinueGame) _views.btContinueGame->SetActive(HasResumableSavedGame());
    // The scene is complete before its first frame: a tap then lands where the player sees.
    engine.RebuildLayout();
}

void SplashController::OnGameLoading() {
    Engine& engine = GetEngine();
    Services& services = Services::Of(engine);
    services.gameLoading = false;
    OptionsMenu::ApplyFPSSettings(engine);
    IGameServices& gameServices = engine.GetPlatform().gameServices;
    gameServices.Activate();
    // A player who declined to sign in, or whose last attempt failed, has false stored here and is
    // not signed in at launch.
    if (!services.settings.GetValueBool(Setting::SocialAuthenticated)) return;
    // The answer belongs to the run, not to this menu: it is stored even once the player has
    // moved on to a game.
    std::weak_ptr<void> run = services.Lifetime();
    std::weak_ptr<bool> alive = _alive;
    Services* shared = &services;
    gameServices.Authenticate([this, run, alive, shared](bool success) {
        // `shared` is a plain pointer to the services, so it may be used only while their lifetime
        // token holds. The menu can be gone by then, which is why `this` is handed only to SinkOf
        // together with `alive`.
        if (run.expired()) return;
        // A failed silent sign-in is not tried again at the next launch.
        if (!success) shared->settings.SetValue(Setting::SocialAuthenticated, false);
        shared->Achievements().SyncAchievements(SinkOf(this, alive));
    });
}

// Picks at most one dialog, in a fixed order: the tutorial welcome, the sign-in question, then the
// drag and drop hint. Each branch that applies ends the search, so a later question waits for
// another start of the menu. When none applies, or there is no dialog view, the game panel is
// shown instead.
void SplashController::ChooseFirstDialog(bool hasWonGame) {
    Engine& engine = GetEngine();
    GameSettings& settings = Services::Of(engine).settings;
    PanelDialog* dialog = _views.panelDialog;
    bool shown = false;
    if (!dialog) {
        shown = false;
    } else if (settings.GetValueBool(Setting::FirstGame)) {
        dialog->ShowDialogMessage("tid.main_menu.welcome");
        dialog->ShowButton1("tid.yes", [this] { OnPlayTutorial(); });
        dialog->ShowButton2("tid.no", [this] { OnSkipTutorial(); });
        shown = true;
    } else if (!settings.HasValue(Setting::SocialAuthenticated)) {
        const Platform& platform = engine.GetPlatform();
        if (platform.gameServices.IsAuthenticated()) {
            // The player is signed in already, so the answer is stored without asking. No dialog
            // is shown this time, not even the drag and drop hint.
            settings.SetValue(Setting::SocialAuthenticated, true);
        } else {
            dialog->ShowDialogMessage(
                "tid.main_menu.use_social",
                {SocialUtils::SocialNetworkName(platform.screen.platformName)});
            dialog->ShowButton1("tid.yes", [this] { OnLoginToSocial(); });
            dialog->ShowButton2("tid.no", [this] { OnDontUseSocial(); });
            shown = true;
        }
    } else if (!settings.HasValue(Setting::DragAndDrop) &&
               !settings.HasValue(Setting::DragAndDropNotified) &&
               (hasWonGame ||
                settings.GetValueInt(Setting::GamesPlayed) >= kGamesBeforeDragAndDropHint)) {
        // The test above asks whether the keys exist, not what they hold. Storing this one before
        // the hint appears means it is shown once, however the dialog is left.
        settings.SetValue(Setting::DragAndDropNotified, true);
        dialog->ShowDialogMessage("tid.main_menu.use_drag_drop");
        dialog->ShowButton1("tid.ok", [this] { OnHideDialog(); });
        shown = true;
    }
    ShowDialog(shown);
}

// Names the dialog as keyboard target only while nothing stands in front of it: it must be
// visible, the main menu must be the settled panel, no game may be starting and no popup may be
// open. Otherwise an empty target is returned.
PopupKeyboardFocus::Target SplashController::KeyboardTarget() const {
    PanelDialog* dialog = _views.panelDialog;
    if (!dialog || !dialog->GetNode().ActiveInHierarchy()) return {};
    if (_changingPanel || _gameStarting || _currentPanel != Panel::MainMenu) return {};
    if (_popupController && _popupController->PopupsCount() > 0) return {};
    return {&dialog->GetNode(), dialog->MessagesShown()};
}

void SplashController::ShowDialog(bool shown) {
    // The game panel and the dialog take turns, so exactly one of those present is active.
    if (_views.panelGame) _views.panelGame->SetActive(!shown);
    if (_views.panelDialog) _views.panelDialog->GetNode().SetActive(shown);
}

// --- Difficulty -----------------------------------------------------------------------------

void SplashController::SetDifficulty(Difficulty value) {
    // The menu offers the three basic difficulties only.
    if (value != Difficulty::Easy && value != Difficulty::Medium && value != Difficulty::Hard) {
        // Any other value leaves the present choice alone and makes no click.
        return;
    }
    PlayClick();
    // The choice is held in the menu only. DoNewGame writes a difficulty to the settings when a
    // game is really started, so changing the toggles does not touch a stored game.
    _difficulty = value;
    UpdateColors();
}

void SplashController::UpdateColors() {
    if (_views.toggleEasy) _views.toggleEasy->SetActive(_difficulty == Difficulty::Easy);
    if (_views.toggleMedium) _views.toggleMedium->SetActive(_difficulty == Difficulty::Medium);
    if (_views.toggleHard) _views.toggleHard->SetActive(_difficulty == Difficulty::Hard);
}

void SplashController::ShowDifficultiesHelp() {
    if (_popupController) {
        // The empty callback means that the answer changes nothing, as this popup only informs.
        _popupController->ShowPopupYesNo(Translate("tid.options.difficulty_help"), {});
    }
}

// --- Starting games -------------------------------------------------------------------------

void SplashController::OnNewGame() {
    DoNewGame(_difficulty);
}

void SplashController::OnPlayTutorial() {
    DoNewGame(Difficulty::Tutorial);
}

void SplashController::OnPlayCustomGame() {
    DoNewGame(Difficulty::Custom);
}

// Starts a game of the given difficulty, asking first when a stored game would be lost. The work
// sits in a callable that either runs at once or is handed to the popup as its confirmed answer.
// Without a popup controller no question can be asked, and the stored game is replaced directly.
void SplashController::DoNewGame(Difficulty difficulty) {
    if (_gameStarting) return;
    auto start = [this, difficulty] {
        // The answer may come after another button has started a game, so the flag is tested again
        // here.
        if (_gameStarting) return;
        // The old game goes first, because the game scene looks for a stored game when it starts
        // and would otherwise resume it instead of beginning a new one.
        DiscardCurrentGameIfAny();
        PlayClick();
        Services::Of(GetEngine()).settings.SetDifficulty(difficulty);
        StartNewGame();
    };
    if (HasResumableSavedGame() && _popupController) {
        _popupController->ShowPopupYesNo(Translate("tid.main_menu.confirm_new_game"),
                                         std::move(start));
    } else {
        start();
    }
}

void SplashController::StartNewGame() {
    Engine& engine = GetEngine();
    // Set before the scene is requested, so further presses on the start buttons and the back key
    // do nothing while it loads. No method here clears it.
    _gameStarting = true;
    Services::Of(engine).settings.SetValue(Setting::FirstGame, false);
    engine.LoadScene(SceneNames::GameSceneFor(engine.GetPlatform().screen));
}

void SplashController::ContinueGame() {
    if (_gameStarting) return;
    PlayClick();
    // The stored game is left in place and the difficulty setting is not written, which is all
    // that separates continuing from a new game.
    StartNewGame();
}

// Removes a resumable game and reports it to the achievements as lost, so giving up a game counts
// like losing it. With nothing to resume, no loss is reported.
void SplashController::DiscardCurrentGameIfAny() {
    if (!HasResumableSavedGame()) return;
    Services& services = Services::Of(GetEngine());
    SerializationManager::RemoveSaveData(services.platform);
    services.Achievements().OnGameLost();
}

bool SplashController::HasResumableSavedGame() const {
    // The same question the game scene asks when it starts: a game is there to continue only
    // when the store gives one back that passes the resume check.
    ISavedGameStore* store = Services::Of(GetEngine()).savedGameStore;
    // Every call loads and checks the stored game afresh, so the answer is right even just after
    // the save was removed. A missing store counts as no game.
    return store && store->LoadSavedData(&SavedGameCheck::CheckResumable).has_value();
}

// --- Dialog buttons -------------------------------------------------------------------------

void SplashController::OnSkipTutorial() {
    PlayClick();
    if (!_views.panelDialog) return;
    // FirstGame stays set: the welcome comes again at the next start until a game is played.
    _views.panelDialog->ShowDialogMessage("tid.main_menu.replay_tutorial");
    // The dialog stays open with the new message, and its first button now closes it instead of
    // starting the tutorial.
    _views.panelDialog->ShowButton1("tid.ok", [this] { OnHideDialog(); });
}

void SplashController::OnHideDialog() {
    PlayClick();
    ShowDialog(false);
}

void SplashController::OnLoginToSocial() {
    // One sign-in at a time: a second tap while the platform thinks does nothing.
    if (_signingIn) return;
    _signingIn = true;
    Services& services = Services::Of(GetEngine());
    std::weak_ptr<void> run = services.Lifetime();
    std::weak_ptr<bool> alive = _alive;
    Services* shared = &services;
    services.platform.gameServices.Authenticate([this, run, alive, shared](bool success) {
        if (run.expired()) return;
        // Success and failure are both stored. Either way the setting now exists, so
        // ChooseFirstDialog does not ask again.
        shared->settings.SetValue(Setting::SocialAuthenticated, success);
        shared->Achievements().SyncAchievements(SinkOf(this, alive));
        // From here on members of the menu are touched, so the callback stops if the menu has
        // gone. The setting and the sync above need only the services and are done regardless.
        if (alive.expired()) return;
        _signingIn = false;
        OnHideDialog();
    });
}

void SplashController::OnDontUseSocial() {
    // Storing false differs from leaving the setting unset: it ends the question for good and
    // keeps OnGameLoading from signing in at the next launch.
    Services::Of(GetEngine()).settings.SetValue(Setting::SocialAuthenticated, false);
    OnHideDialog();
}

// --- Panels ---------------------------------------------------------------------------------

void SplashController::OnOptions() {
    // Each handler names the panel it expects to leave, and ChangePanel ignores the request if
    // another one is current. A close button of Debug pressed while Options is current therefore
    // does nothing.
    ChangePanel(Panel::MainMenu, Panel::Options);
}

void SplashController::OnCloseOptions() {
    ChangePanel(Panel::Options, Panel::MainMenu);
}

void SplashController::OnDebug() {
    ChangePanel(Panel::Options, Panel::Debug);
}

void SplashController::OnCloseDebug() {
    ChangePanel(Panel::Debug, Panel::Options);
}

void SplashController::OnAchievements() {
    ChangePanel(Panel::Options, Panel::Achievements);
}

void SplashController::OnCloseAchievements() {
    ChangePanel(Panel::Achievements, Panel::Options);
}

void SplashController::OnCustomGame() {
    ChangePanel(Panel::MainMenu, Panel::CustomGame);
}

void SplashController::OnCloseCustomGame() {
    ChangePanel(Panel::CustomGame, Panel::MainMenu);
}

AnimationTarget* SplashController::RunnerOf(Panel panel) const {
    switch (panel) {
        case Panel::MainMenu:
            return _panelMainMenu;
        case Panel::Options:
            return _panelOptions;
        case Panel::Debug:
            return _panelDebug;
        case Panel::Achievements:
            return _panelAchievements;
        case Panel::CustomGame:
            return _panelCustomGame;
    }
    return nullptr;
}

// Cross-fades from one panel to the other in two equal halves. The old panel fades out during the
// first kFadeDuration and is then deactivated, the new one is activated and fades in during the
// second, and EndPanelChange frees the menu at 2 x kFadeDuration.
void SplashController::ChangePanel(Panel hide, Panel show) {
    // A change asked for while the panels still cross-fade would leave two panels up: the
    // blocker keeps taps away, and the back key waits for the end too.
    if (_changingPanel || hide != _currentPanel || hide == show) return;
    AnimationTarget* from = RunnerOf(hide);
    AnimationTarget* to = RunnerOf(show);
    // Both runners are checked before any state changes, so a missing panel cannot leave the
    // blocker up or the flag set.
    if (!from || !to) return;
    PlayClick();
    _changingPanel = true;
    // The new panel counts as current from the start of the fade, not from its end. Code that
    // needs a settled panel has to test _changingPanel as well, as KeyboardTarget and
    // HandleBackKey do.
    _currentPanel = show;
    if (_views.transitionBlocker) _views.transitionBlocker->SetActive(true);
    FadePanelOut(*from);
    FadePanelIn(*to);
    OwnRunner().RunCallbackAfterDelay(2 * kFadeDuration, [this] { EndPanelChange(); });
}

void SplashController::FadePanelOut(AnimationTarget& target) {
    Node* panel = &target.GetNode();
    auto fade = std::make_unique<AnimationSequence>();
    // The callback follows the fade in the sequence, so the panel is deactivated only once it is
    // fully transparent.
    fade->Add<AnimationFadeTo>(kFadeDuration, 0.0f).Add<AnimationCallback>([panel] {
        panel->SetActive(false);
    });
    target.RunAnimation(std::move(fade));
}

void SplashController::FadePanelIn(AnimationTarget& target) {
    AnimationTarget* runner = &target;
    // The wait runs on the menu's own runner, as the incoming panel is still inactive during the
    // first half.
    OwnRunner().RunCallbackAfterDelay(kFadeDuration, [runner] {
        Node& panel = runner->GetNode();
        // Set before the panel is activated, so it does not flash at the opacity it had before.
        panel.opacity = 0;
        panel.SetActive(true);
        runner->Run<AnimationFadeTo>(kFadeDuration, 1.0f);
    });
}

void SplashController::EndPanelChange() {
    _changingPanel = false;
    if (_views.transitionBlocker) _views.transitionBlocker->SetActive(false);
}

AnimationTarget& SplashController::OwnRunner() {
    // The runner is looked up at the first use and kept for later calls.
    if (!_animationTarget) _animationTarget = &AnimationTarget::Of(GetNode());
    return *_animationTarget;
}

// --- Back key -------------------------------------------------------------------------------

void SplashController::Update(float) {
    if (GetEngine().BackPressedThisFrame()) HandleBackKey();
}

void SplashController::HandleBackKey() {
    // An open popup is closed first, as everywhere else in the game.
    if (_popupController && _popupController->PopupsCount() > 0) {
        _popupController->ClosePopup();
        return;
    }
    // A press during a cross-fade or while a game starts is dropped, not kept for later.
    if (_changingPanel || _gameStarting) return;
    // Each panel goes back to the one it was opened from, so leaving Debug takes two presses to
    // reach the main menu and a third to quit.
    switch (_currentPanel) {
        case Panel::Options:
            ChangePanel(Panel::Options, Panel::MainMenu);
            break;
        case Panel::Debug:
            ChangePanel(Panel::Debug, Panel::Options);
            break;
        case Panel::Achievements:
            ChangePanel(Panel::Achievements, Panel::Options);
            break;
        case Panel::CustomGame:
            ChangePanel(Panel::CustomGame, Panel::MainMenu);
            break;
        case Panel::MainMenu:
            GetEngine().Quit();
            break;
    }
}

// --- State ----------------------------------------------------------------------------------

std::optional<std::string> SplashController::ShownDialog() const {
    // This looks at the dialog's own state, so its message is still reported while the main menu
    // panel around it is hidden. KeyboardTarget asks for real visibility instead.
    if (!_views.panelDialog || !_views.panelDialog->GetNode().ActiveSelf()) return std::nullopt;
    return _views.panelDialog->Message();
}

bool SplashController::IsContinueShown() const {
    return _views.btContinueGame && _views.btContinueGame->ActiveSelf();
}

void SplashController::AppendDebugLog(const std::string& line) {
    AppendDebugText(line + '\n');
}

void SplashController::AppendDebugText(const std::string& text) {
    _debugLog += text;
    // The listener gets the whole log so far, not just the new piece, so it can replace its text
    // instead of adding to it.
    if (_debugLogListener) _debugLogListener(_debugLog);
}

std::function<void(const std::string&)> SplashController::DebugSink() {
    return SinkOf(this, _alive);
}

// Makes a line sink that may outlive the menu. It holds the menu as a plain pointer and tests
// `alive` at every call, so lines that arrive after the menu has gone are dropped.
std::function<void(const std::string&)> SplashController::SinkOf(SplashController* menu,
                                                                 std::weak_ptr<bool> alive) {
    // `menu` is reached only while `alive` says it still exists.
    return [menu, alive = std::move(alive)](const std::string& line) {
        if (!alive.expired()) menu->AppendDebugLog(line);
    };
}

std::string SplashController::Translate(const std::string& tid) {
    return Services::Of(GetEngine()).Localization().Translate(tid);
}

void SplashController::PlayClick() {
    AudioMaster::Play(GetEngine(), AudioMaster::SoundId::Click);
}
