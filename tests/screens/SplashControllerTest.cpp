// The main menu as a player meets it: the first dialog, the launch's work, the difficulty, new
// games over a saved one, the game scene by screen size, the panels and the back key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "persistence/AchievementRecords.h"
#include "persistence/SerializationManager.h"
#include "platform/Engine.h"
#include "scenes/StateDump.h"
#include "screens/MenuHarness.h"
#include "screens/OptionsMenu.h"
#include "ui/PopupController.h"
#include "ui/PopupKeyboardFocus.h"
#include "ui/PopupPaths.h"
#include "ui/PopupYesNo.h"

namespace {

using ::testing::HasSubstr;
using Strings = std::vector<std::string>;
using Controller = SplashController;

class SplashControllerTest : public MenuHarness {
protected:
    // Looked up at each call, so that it follows the menu scene that is loaded at the time.
    PopupController& Popups() { return *services().popupController; }
};

// The welcome goes with the FirstGame setting, which answering the dialogs does not clear. "No"
// followed by "OK" leaves it true and the next menu welcomes again, while "Yes" starts a game and
// clears it.
TEST_F(SplashControllerTest, FirstLaunchWelcomesUntilAGameIsStarted) {
    OpenMenu();
    EXPECT_EQ(Dialog(), "tid.main_menu.welcome");
    EXPECT_FALSE(Shown(Controller::kPanelGameName));
    // The state dump has to tell the same as the screen, here with nothing chosen and nothing
    // saved.
    const nlohmann::json menu = StateDump::Build(engine())["menu"];
    EXPECT_EQ(menu["panel"], "MainMenu");
    EXPECT_EQ(menu["dialog"], "tid.main_menu.welcome");
    EXPECT_EQ(menu["difficulty"], "Easy");
    EXPECT_EQ(menu["continueShown"], false);

    // "No" offers the tutorial for later; "OK" reveals the game panel.
    Tap(PanelDialog::kButton2Name);
    EXPECT_EQ(Dialog(), "tid.main_menu.replay_tutorial");
    Tap(PanelDialog::kButton1Name);
    EXPECT_EQ(Dialog(), std::nullopt);
    EXPECT_TRUE(Shown(Controller::kButtonNewGameName));
    EXPECT_TRUE(settings().GetValueBool(Setting::FirstGame));

    // No game was started, so the next start welcomes again; "Yes" plays the tutorial.
    OpenMenu();
    EXPECT_EQ(Dialog(), "tid.main_menu.welcome");
    Tap(PanelDialog::kButton1Name);
    EXPECT_EQ(engine().SceneName(), SceneNames::kGamePhone);
    // "Yes" stores the tutorial as the difficulty, although it is not among those that the menu
    // lets the player pick.
    EXPECT_EQ(settings().GetDifficulty(), Difficulty::Tutorial);
    EXPECT_FALSE(settings().GetValueBool(Setting::FirstGame));
    OpenMenu();
    // Another question may well be open by now, such as the one about the game services, so only
    // the welcome is ruled out.
    EXPECT_NE(Dialog(), "tid.main_menu.welcome");
}

// Relaunch makes the next menu the first of a launch, while a further OpenMenu only comes back to
// it. The request counters therefore have to stay at 1 after the second OpenMenu.
TEST_F(SplashControllerTest, TheLaunchsWorkIsDoneAtTheFirstMenuStartOnly) {
    struct Case {
        bool signInSucceeds;
        // The setting is true beforehand, so a sign-in that fails has to overwrite it with false.
        bool storedAfter;
        const char* syncLine;
    };
    for (const Case& c : {Case{true, true, "Trying to sync achievements"},
                          Case{false, false, "Not syncing achievements"}}) {
        SCOPED_TRACE(c.signInSucceeds ? "silent sign-in succeeds" : "silent sign-in fails");
        // The preferences are wiped before Relaunch, so that the new launch finds nothing from the
        // case before.
        device->preferences.DeleteAll();
        Relaunch();
        ReturningPlayer();
        settings().SetValue(Setting::SocialAuthenticated, true);
        settings().SetValue(Setting::CapFPS, true);
        // A new fake sets the counters back to zero for each case.
        gameServices = FakeGameServices();
        gameServices.signInSucceeds = c.signInSucceeds;

        OpenMenu();
        EXPECT_FALSE(services().gameLoading);
        // The result of the CapFPS setting stored above, applied when the menu starts.
        EXPECT_EQ(device->screen.TargetFrameRate(), 30);
        EXPECT_EQ(gameServices.activations, 1);
        EXPECT_EQ(gameServices.authenticationRequests, 1);
        // Checked apart from the value: a stored false is an answer and the player is not asked
        // again, while an absent value would bring the question.
        EXPECT_TRUE(settings().HasValue(Setting::SocialAuthenticated));
        EXPECT_EQ(settings().GetValueBool(Setting::SocialAuthenticated), c.storedAfter);
        // The services write into the menu's debug log: the store, then the sync.
        EXPECT_THAT(Menu().DebugLog(), HasSubstr("Initialising IAP..."));
        EXPECT_THAT(Menu().DebugLog(), HasSubstr(c.syncLine));
        // Nothing is asked: the player answered long ago.
        EXPECT_EQ(Dialog(), std::nullopt);

        // Back from a game: the launch's work is not done again, the store's log goes on.
        OpenMenu();
        EXPECT_EQ(gameServices.activations, 1);
        EXPECT_EQ(gameServices.authenticationRequests, 1);
        EXPECT_THAT(Menu().DebugLog(), HasSubstr("Initialising IAP..."));
    }
}

TEST_F(SplashControllerTest, TheGameServicesQuestionStoresTheAnswer) {
    struct Case {
        // Decides which network the question names: Google Play Games on Android, Game Center in
        // the other rows.
        const char* platformName;
        const char* network;
        bool yes;
        bool signInSucceeds;
        // True only if the player says yes and the sign-in succeeds. In the last row it would
        // succeed, but the answer is no, so false is stored.
        bool stored;
    };
    const Case cases[] = {
        {"Linux", "Game Center", true, true, true},
        {"Android", "Google Play Games", true, false, false},
        {"Linux", "Game Center", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platformName) + (c.yes ? " yes" : " no"));
        device->preferences.DeleteAll();
        Relaunch();
        // ReturningPlayer would not do here, since the menu asks nothing after it. Only the
        // welcome is switched off, which leaves the question about the game services to come
        // first.
        settings().SetValue(Setting::FirstGame, false);
        device->screen.platformName = c.platformName;
        gameServices = FakeGameServices();
        gameServices.signInSucceeds = c.signInSucceeds;
        // Holds the answer back until Deliver, so that the state in between can be checked.
        gameServices.deferAnswers = true;

        OpenMenu();
        ASSERT_EQ(Dialog(), "tid.main_menu.use_social");
        EXPECT_THAT(DialogText(), HasSubstr(c.network));
        // The place kept for the network's name in the translated text has to be filled in.
        EXPECT_THAT(DialogText(), ::testing::Not(HasSubstr("{0}")));
        if (c.yes) {
            // The platform takes its time; a second tap meanwhile asks nothing more.
            Tap(PanelDialog::kButton1Name);
            Tap(PanelDialog::kButton1Name);
            EXPECT_EQ(gameServices.authenticationRequests, 1);
            // While the request is pending nothing may be stored, as the outcome is not known yet.
            EXPECT_FALSE(settings().HasValue(Setting::SocialAuthenticated));
            gameServices.Deliver();
        } else {
            Tap(PanelDialog::kButton2Name);
            // A refusal sends no request, yet it is stored like any other answer, as the checks
            // below show.
            EXPECT_EQ(gameServices.authenticationRequests, 0);
        }
        EXPECT_EQ(Dialog(), std::nullopt);
        EXPECT_TRUE(Shown(Controller::kButtonNewGameName));
        EXPECT_TRUE(settings().HasValue(Setting::SocialAuthenticated));
        EXPECT_EQ(settings().GetValueBool(Setting::SocialAuthenticated), c.stored);
    }
}

// The answer comes when the menu that was waiting for it is gone. It has to reach the settings
// without help from the menu's objects.
TEST_F(SplashControllerTest, ASignInAnsweredAfterTheMenuWasLeftIsStillStored) {
    struct Case {
        const char* name;
        bool silent;  // the launch's sign-in; else the one the question asks for
        bool signInSucceeds;
    };
    const Case cases[] = {{"silent, fails", true, false},
                          {"silent, succeeds", true, true},
                          {"asked, succeeds", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->preferences.DeleteAll();
        Relaunch();
        settings().SetValue(Setting::FirstGame, false);
        // With true stored, the launch signs in by itself. Without it the menu asks, and the tap
        // on the first button below sends the request.
        if (c.silent) settings().SetValue(Setting::SocialAuthenticated, true);
        gameServices = FakeGameServices();
        gameServices.signInSucceeds = c.signInSucceeds;
        gameServices.deferAnswers = true;
        OpenMenu();
        if (!c.silent) Tap(PanelDialog::kButton1Name);
        // Either way exactly one request is pending before the scene changes.
        ASSERT_EQ(gameServices.authenticationRequests, 1);

        // The game scene replaces the menu before the platform answers.
        LoadScene(SceneNames::kGamePhone);
        Tick(kStep);
        gameServices.Deliver();
        // In the case that fails silently, the true stored above has to turn into false.
        EXPECT_EQ(settings().GetValueBool(Setting::SocialAuthenticated), c.signInSucceeds);
        EXPECT_EQ(gameServices.authenticated, c.signInSucceeds);
    }
}

// When the platform already has the player signed in, the menu stores that as the answer: no
// question and no request.
TEST_F(SplashControllerTest, APlayerAlreadySignedInIsNotAsked) {
    settings().SetValue(Setting::FirstGame, false);
    gameServices.authenticated = true;
    OpenMenu();
    EXPECT_EQ(Dialog(), std::nullopt);
    EXPECT_TRUE(settings().GetValueBool(Setting::SocialAuthenticated));
    EXPECT_EQ(gameServices.authenticationRequests, 0);
}

TEST_F(SplashControllerTest, TheDragAndDropHintComesOnceAfterFiveGamesOrAVictory) {
    struct Case {
        const char* what;
        // The hint needs five games: four are too few, five are enough. With a victory even 0 will
        // do.
        int32_t gamesPlayed;
        bool won;
        bool dragAndDropChosen;
        bool hint;
    };
    const Case cases[] = {
        {"four games", 4, false, false, false},
        {"five games", 5, false, false, true},
        {"a victory", 0, true, false, true},
        {"drag and drop already chosen", 9, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->preferences.DeleteAll();
        // The achievements are in a file of their own, which clearing the preferences does not
        // touch. Left in place, the victory of one case would bring the hint in the next.
        device->dataFolder.Delete(AchievementRecords::kFileName);
        if (c.won) {
            // Written before Relaunch, so that the new launch finds the victory when it reads the
            // records.
            AchievementRecords::Write(platform, {AchievementStatus(Achievement::WonNormalGame, 1)});
        }
        Relaunch();
        ReturningPlayer();
        settings().SetValue(Setting::GamesPlayed, c.gamesPlayed);
        // Stored as false on purpose: that the player has a value at all settles the matter, not
        // that the value is on.
        if (c.dragAndDropChosen) settings().SetValue(Setting::DragAndDrop, false);

        OpenMenu();
        EXPECT_EQ(Dialog().has_value(), c.hint);
        // Noted as soon as the hint is shown, before it is answered, so that it does not come
        // twice.
        EXPECT_EQ(settings().HasValue(Setting::DragAndDropNotified), c.hint);
        if (!c.hint) continue;
        EXPECT_EQ(Dialog(), "tid.main_menu.use_drag_drop");
        Tap(PanelDialog::kButton1Name);
        EXPECT_TRUE(Shown(Controller::kButtonNewGameName));
        OpenMenu();
        EXPECT_EQ(Dialog(), std::nullopt);
    }
}

TEST_F(SplashControllerTest, TheDifficultyIsMarkedAndStoredOnlyWhenAGameStarts) {
    struct Case {
        // 0, 1 and 2 are Easy, Medium and Hard. 3 and 4 are valid in the settings but have no
        // button here, so they fall back to Easy.
        int32_t stored;
        const char* preselected;
    };
    // The menu offers the basic difficulties: anything else preselects Easy.
    for (const Case& c : {Case{2, "Hard"}, Case{1, "Medium"}, Case{4, "Easy"}, Case{3, "Easy"}}) {
        ReturningPlayer();
        settings().SetValue(Setting::Difficulty, c.stored);
        OpenMenu();
        EXPECT_EQ(StateDump::Build(engine())["menu"]["difficulty"], c.preselected);
    }

    settings().SetValue(Setting::Difficulty, 0);
    OpenMenu();
    EXPECT_TRUE(Shown(Controller::kToggleEasyName));
    // Drops the sounds played so far. Taking the names also empties the list, so each later check
    // sees only what came after the last one.
    device->audio.TakePlayedNames();
    Tap(Controller::kButtonHardName);
    EXPECT_EQ(Menu().GetDifficulty(), Difficulty::Hard);
    EXPECT_FALSE(Shown(Controller::kToggleEasyName));
    EXPECT_FALSE(Shown(Controller::kToggleMediumName));
    EXPECT_TRUE(Shown(Controller::kToggleHardName));
    // The tap changes only the menu's own choice. The setting keeps Easy until a game starts.
    EXPECT_EQ(settings().GetDifficulty(), Difficulty::Easy);
    EXPECT_EQ(device->audio.TakePlayedNames(), Strings{"Click"});

    // With the sound off the choice is silent.
    settings().SetValue(Setting::SoundActive, false);
    Tap(Controller::kButtonMediumName);
    EXPECT_TRUE(Shown(Controller::kToggleMediumName));
    EXPECT_EQ(device->audio.TakePlayedNames(), Strings{});

    Tap(Controller::kButtonNewGameName);
    EXPECT_EQ(engine().SceneName(), SceneNames::kGamePhone);
    EXPECT_EQ(settings().GetDifficulty(), Difficulty::Medium);
}

TEST_F(SplashControllerTest, ANewGameOverASavedGameAsksAndYesCountsItLost) {
    ReturningPlayer();
    // Progress of 2 gives the lost game something to reset. It is written before Relaunch so that
    // the launch reads it.
    AchievementRecords::Write(platform, {AchievementStatus(Achievement::Won3HardGames, 2)});
    Relaunch();
    SaveAGameInProgress();
    OpenMenu();
    ASSERT_TRUE(Menu().IsContinueShown());
    EXPECT_EQ(StateDump::Build(engine())["menu"]["continueShown"], true);
    // Differs from the stored Easy, so the checks below can tell whether an answer stored the
    // choice.
    Tap(Controller::kButtonHardName);

    // No: nothing changes.
    Tap(Controller::kButtonNewGameName);
    EXPECT_EQ(Popups().OpenPopupNames(), Strings{PopupPaths::YesNo});
    // The popup gets time to open before it is tapped, and after the answer time to go.
    Tick(0.3f);
    Tap(PopupYesNo::kButtonNoName);
    Tick(0.3f);
    EXPECT_EQ(engine().SceneName(), SceneNames::kMenu);
    EXPECT_TRUE(device->dataFolder.Exists(SerializationManager::kFileName));
    EXPECT_EQ(Won3HardGames(), 2);
    EXPECT_EQ(settings().GetDifficulty(), Difficulty::Easy);

    // Yes: the saved game is gone and counts as a lost one, and the new game starts.
    Tap(Controller::kButtonNewGameName);
    Tick(0.3f);
    Tap(PopupYesNo::kButtonYesName);
    EXPECT_EQ(engine().SceneName(), SceneNames::kGamePhone);
    EXPECT_FALSE(device->dataFolder.Exists(SerializationManager::kFileName));
    // Giving up the saved game counts as a defeat and ends the run of hard victories, so the
    // progress drops from 2 to 0.
    EXPECT_EQ(Won3HardGames(), 0);
    EXPECT_EQ(settings().GetDifficulty(), Difficulty::Hard);
}

TEST_F(SplashControllerTest, WithoutAResumableSaveThereIsNothingToContinueOrToAskAbout) {
    struct Case {
        const char* what;
        // Run after Relaunch and before the menu opens, so the menu meets the file as it starts.
        std::function<void()> save;
        // A file that cannot be resumed is left where it is, even when a new game starts. Only the
        // first case has none to keep.
        bool fileKept;
    };
    const std::vector<uint8_t> garbage = {0x00, 0x01, 0x02, 0x03};
    const Case cases[] = {
        {"no saved game", [] {}, false},
        {"a damaged file",
         [&] { device->dataFolder.Write(SerializationManager::kFileName, garbage); }, true},
        {"a well-formed save the game cannot resume",
         [&] {
             // A real save is loaded, changed in one field and written back. The file can still be
             // read, and only its content rules out going on with it.
             SaveAGameInProgress();
             auto game = SerializationManager::LoadSavedData(platform);
             ASSERT_TRUE(game.has_value());
             game->ShipHpHull = 0;  // a game in progress always has hull left
             SerializationManager::SerializeData<SerializationManager>(
                 platform, *game, SerializationManager::kFileName);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files would otherwise carry over from the case before, as Relaunch does not remove
        // them.
        device->dataFolder.Delete(SerializationManager::kFileName);
        device->dataFolder.Delete(AchievementRecords::kFileName);
        AchievementRecords::Write(platform, {AchievementStatus(Achievement::Won3HardGames, 2)});
        Relaunch();
        ReturningPlayer();
        c.save();
        OpenMenu();
        EXPECT_FALSE(Menu().IsContinueShown());
        EXPECT_FALSE(Shown(Controller::kButtonContinueName));
        Tap(Controller::kButtonNewGameName);
        EXPECT_EQ(engine().SceneName(), SceneNames::kGamePhone) << "started without asking";
        EXPECT_EQ(device->dataFolder.Exists(SerializationManager::kFileName), c.fileKept);
        // With nothing to resume there is no game to lose, so the run of hard victories stays at
        // 2.
        EXPECT_EQ(Won3HardGames(), 2);
    }
}

TEST_F(SplashControllerTest, ContinueLoadsTheGameSceneWhichResumesTheSave) {
    ReturningPlayer();
    SaveAGameInProgress();
    // An unusual pair, a save together with a first game: it brings the welcome dialog in front of
    // the continue button.
    settings().SetValue(Setting::FirstGame, true);
    settings().SetValue(Setting::Difficulty, 2);
    OpenMenu();
    // The welcome dialog hides the game panel; once it is gone the continue button shows.
    Tap(PanelDialog::kButton2Name);
    Tap(PanelDialog::kButton1Name);
    Tap(Controller::kButtonContinueName);
    EXPECT_EQ(engine().SceneName(), SceneNames::kGamePhone);
    // Continuing counts as starting a game, so the welcome will not come back.
    EXPECT_FALSE(settings().GetValueBool(Setting::FirstGame));
    // The menu must not delete the save, because the game scene still has to read it.
    EXPECT_TRUE(device->dataFolder.Exists(SerializationManager::kFileName));
}

TEST_F(SplashControllerTest, ALargerScreenGetsAWiderMenuAndTheTabletGameScene) {
    struct Case {
        int width;
        int height;
        float dpi;
        // The rows fit 270 plus 100 for each inch, but no less than 540. 3.8 inches give 650 and
        // 1536 / 264 = 5.82 give 852, while 2.45 inches would give 515 and get 540.
        float menuWidth;
        const char* scene;
    };
    const Case cases[] = {
        {540, 960, 220, 540, SceneNames::kGamePhone},     // 2.45 inches
        {370, 700, 100, 640, SceneNames::kGamePhone},     // 3.7 inches: still a phone
        {380, 700, 100, 650, SceneNames::kGameTablet},    // 3.8 inches
        {1536, 2048, 264, 852, SceneNames::kGameTablet},  // 5.8 inches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene + std::string(" at ") + std::to_string(c.width));
        // The screen is set before the menu opens, so that the menu is laid out for this size.
        device->screen.widthPixels = c.width;
        device->screen.heightPixels = c.height;
        device->screen.dotsPerInch = c.dpi;
        ReturningPlayer();
        OpenMenu();
        EXPECT_NEAR(engine().ReferenceSize().x, c.menuWidth, 0.5f);
        // Only the width varies. The reference height is the same on each of these screens.
        EXPECT_FLOAT_EQ(engine().ReferenceSize().y, Controller::kReferenceHeight);
        Tap(Controller::kButtonNewGameName);
        EXPECT_EQ(engine().SceneName(), c.scene);
    }
}

TEST_F(SplashControllerTest, TheBackKeyLeavesEachPanelForItsParentAndQuitsFromTheMainMenu) {
    using Open = void (Controller::*)();
    struct Case {
        // Calls made on the menu one after the other, starting from the main panel. The last one
        // opens the panel under test.
        std::vector<Open> path;
        Panel panel;
        const char* panelName;
        // Where a single press of the back key leads. Debug and Achievements return to the
        // options, not straight to the main menu.
        Panel parent;
    };
    const Case cases[] = {
        {{&Controller::OnOptions}, Panel::Options, OptionsMenu::kNodeName, Panel::MainMenu},
        {{&Controller::OnOptions, &Controller::OnDebug},
         Panel::Debug,
         Controller::kPanelDebugName,
         Panel::Options},
        {{&Controller::OnOptions, &Controller::OnAchievements},
         Panel::Achievements,
         Controller::kPanelAchievementsName,
         Panel::Options},
        {{&Controller::OnCustomGame},
         Panel::CustomGame,
         Controller::kPanelCustomGameName,
         Panel::MainMenu},
    };
    ReturningPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panelName);
        OpenMenu();
        for (Open open : c.path) {
            (Menu().*open)();
            // Each cross-fade has to end before the next step, because the back key is ignored
            // while one is running.
            WaitForPanels();
        }
        ASSERT_EQ(Menu().CurrentPanel(), c.panel);
        EXPECT_TRUE(Shown(c.panelName));
        EXPECT_FALSE(Shown(Controller::kPanelMainMenuName));
        Back();
        WaitForPanels();
        EXPECT_EQ(Menu().CurrentPanel(), c.parent);
        EXPECT_FALSE(Shown(c.panelName));
        EXPECT_EQ(engine().SceneName(), SceneNames::kMenu);
    }

    // Opened afresh, so that the main panel is the current one and back has no parent to go to.
    OpenMenu();
    Back();
    EXPECT_EQ(engine().Root(), nullptr) << "the back key on the main menu quits";
}

TEST_F(SplashControllerTest, TheBackKeyClosesAPopupFirstAndWaitsForACrossFade) {
    ReturningPlayer();
    OpenMenu();
    Tap(Controller::kButtonDifficultyHelpName);
    ASSERT_EQ(Popups().PopupsCount(), 1);
    Back();
    EXPECT_EQ(Popups().PopupsCount(), 0);
    EXPECT_EQ(engine().SceneName(), SceneNames::kMenu);
    // Lets the closed popup fade away before the options button under it is tapped.
    Tick(0.3f);

    // While the panels cross-fade nothing else can be tapped and the back key is ignored.
    Tap(Controller::kButtonOptionsName);
    EXPECT_TRUE(Menu().IsChangingPanel());
    EXPECT_FALSE(CanTap(Controller::kButtonCustomGameName));
    // On the main menu this key would quit. As the fade has begun it must do nothing, so the menu
    // scene is still there.
    Back();
    EXPECT_EQ(engine().SceneName(), SceneNames::kMenu);
    WaitForPanels();
    EXPECT_EQ(Menu().CurrentPanel(), Panel::Options);
    EXPECT_TRUE(Shown(OptionsMenu::kNodeName));
    EXPECT_FALSE(Shown(Controller::kPanelMainMenuName));
    // The fade has to end at full opacity and not a little short of it.
    EXPECT_FLOAT_EQ(Find(OptionsMenu::kNodeName)->opacity, 1.0f);
    Tap(OptionsMenu::kButtonCloseName);
    WaitForPanels();
    EXPECT_EQ(Menu().CurrentPanel(), Panel::MainMenu);
}

// The message panel answers the keys as a popup does: arrows move an outline through its
// buttons, Enter presses the one outlined, a new message starts with nothing outlined, and a
// popup over the panel takes the keys; Esc stays the back key.
TEST_F(SplashControllerTest, TheMessagePanelTakesTheArrowsAndEnterAsAPopupDoes) {
    // Queues the key and runs one step, since queued input takes effect only when the engine
    // ticks.
    auto press = [this](InputEvent::Shortcut shortcut) {
        InputEvent key{InputEvent::Kind::Shortcut, {}};
        key.shortcut = shortcut;
        engine().QueueInput(key);
        Tick(kStep);
    };
    // Gives an empty name both when the panel has no focus holder and when nothing is outlined, so
    // the checks below do not tell these apart.
    auto focused = [this]() -> std::string {
        Node* holder = Find(Controller::kDialogKeyboardFocusName);
        Node* control = holder ? holder->GetBehaviour<PopupKeyboardFocus>()->Focused() : nullptr;
        return control ? control->Name() : "";
    };
    using Key = InputEvent::Shortcut;
    OpenMenu();
    ASSERT_EQ(Dialog(), "tid.main_menu.welcome");
    press(Key::Interact);  // nothing outlined yet: a stray Enter answers nothing
    EXPECT_EQ(Dialog(), "tid.main_menu.welcome");
    press(Key::FocusNext);
    EXPECT_EQ(focused(), PanelDialog::kButton1Name) << "Yes stands above No";
    press(Key::FocusNext);
    EXPECT_EQ(focused(), PanelDialog::kButton2Name);
    const Node* marker = Find(PopupKeyboardFocus::kMarkerName);
    ASSERT_NE(marker, nullptr);
    // The outline has to lie over the button it marks, so their centres are compared in height.
    EXPECT_NEAR(marker->WorldRect().Center().y,
                Find(PanelDialog::kButton2Name)->WorldRect().Center().y, 0.01f);

    // A popup over the panel has the keys; afterwards the panel starts afresh, as a popup does.
    Popups().ShowPopupYesNo("Sure?", {});
    Tick(0.3f);
    press(Key::FocusNext);
    // The second button was outlined before the popup came. The panel drops that, and the arrow
    // moves the outline in the popup instead.
    EXPECT_EQ(focused(), "");
    // The outline now hangs under the popup controller's node, which shows that it is the popup's
    // and not the panel's.
    EXPECT_EQ(Find(PopupKeyboardFocus::kMarkerName)->Parent(), &Popups().GetNode());
    Back();
    EXPECT_EQ(Popups().PopupsCount(), 0);
    EXPECT_EQ(Dialog(), "tid.main_menu.welcome") << "Esc closed the popup only";
    Tick(0.3f);

    // With nothing outlined, going backwards starts from the last button, here "No".
    press(Key::FocusPrevious);
    press(Key::Interact);  // No
    EXPECT_EQ(Dialog(), "tid.main_menu.replay_tutorial");
    EXPECT_EQ(focused(), "") << "a new message starts with nothing outlined";
    // The outline itself has to go with the old message, or it would stay over a button that
    // nobody chose.
    EXPECT_EQ(Find(PopupKeyboardFocus::kMarkerName), nullptr);
    press(Key::FocusNext);
    press(Key::Interact);  // OK
    EXPECT_EQ(Dialog(), std::nullopt);
    // With the message gone, the arrows must not bring its buttons back into focus.
    press(Key::FocusNext);
    EXPECT_EQ(focused(), "") << "the game panel is not the message panel";
    Back();
    EXPECT_EQ(engine().Root(), nullptr) << "and Esc still leaves the main menu";
}

}  // namespace
