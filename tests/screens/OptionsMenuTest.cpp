/*
 * Taps the controls of the options panel and checks what follows in the settings, the device, the
 * popups and the nodes on screen. LoadOptions comes before anything that uses the engine, the
 * services, `menu` or `popups`, because it creates the run and fills those pointers. The fake
 * store and game services are steered through plain fields, set before the tap they should affect;
 * with deferAnswers on, an answer waits until Deliver. Popups get ShowTime to open before their
 * buttons are tapped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/AchievementManager.h"
#include "persistence/GameSettings.h"
#include "platform/ScreenMetrics.h"
#include "screens/OptionsTestScene.h"
#include "services/IAPManager.h"
#include "ui/AnimationTarget.h"
#include "ui/PopupPaths.h"
#include "ui/PopupYesNo.h"

namespace {

using Setting = GameSettings::Setting;
using Strings = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so the open and close counters start at 0
// and the fakes start fresh.
class OptionsMenuTest : public OptionsTestScene {};

TEST_F(OptionsMenuTest, TheFrameRateCapSwitchesAtOnceBetweenTheScreenRateWithVSyncAnd30Without) {
    // 90 is neither the cap of 30 nor the common 60, so a fixed rate in the code would show up.
    device->screen.refreshRate = 90;
    LoadOptions();
    // The first application is made by hand; after that each tap has to apply the new rate by
    // itself.
    OptionsMenu::ApplyFPSSettings(engine());
    EXPECT_EQ(device->screen.TargetFrameRate(), 90);
    EXPECT_EQ(device->screen.VSyncCount(), 1);
    EXPECT_FALSE(IsOn(OptionsMenu::kToggleCapFPSName));

    Tap(OptionsMenu::kToggleCapFPSName);
    EXPECT_EQ(device->screen.TargetFrameRate(), 30);
    EXPECT_EQ(device->screen.VSyncCount(), 0);
    EXPECT_TRUE(settings().GetValueBool(Setting::CapFPS));
    EXPECT_TRUE(IsOn(OptionsMenu::kToggleCapFPSName));

    Tap(OptionsMenu::kToggleCapFPSName);
    EXPECT_EQ(device->screen.TargetFrameRate(), 90);
    EXPECT_EQ(device->screen.VSyncCount(), 1);
}

TEST_F(OptionsMenuTest, EachSwitchFlipsItsOwnSettingAndPictureOnly) {
    struct Switch {
        const char* name;
        Setting setting;
        bool initially;
    };
    // `initially` is the value on a fresh installation, before anything is stored.
    const std::vector<Switch> switches = {
        {OptionsMenu::kToggleMusicName, Setting::MusicActive, true},
        {OptionsMenu::kToggleSoundFXName, Setting::SoundActive, true},
        {OptionsMenu::kToggleAnimationsName, Setting::AnimationsActive, true},
        {OptionsMenu::kToggleDragAndDropName, Setting::DragAndDrop, false},
        {OptionsMenu::kToggleCapFPSName, Setting::CapFPS, false},
    };
    LoadOptions();
    for (const Switch& flipped : switches) {
        Tap(flipped.name);
        for (const Switch& other : switches) {
            // The comparison is by address, which works because both loops take references into
            // the same vector; a copy in either loop would never match. With music flipped, the
            // expected values in list order are false, true, true, false, false.
            const bool expected = &other == &flipped ? !other.initially : other.initially;
            EXPECT_EQ(settings().GetValueBool(other.setting), expected)
                << flipped.name << " flipped, " << other.name << " read";
            EXPECT_EQ(IsOn(other.name), expected) << flipped.name << " flipped, " << other.name;
        }
        // The second tap restores the first value, so the next round again starts with every
        // switch at its initial state.
        Tap(flipped.name);
        EXPECT_EQ(settings().GetValueBool(flipped.setting), flipped.initially) << flipped.name;
    }
    // Music has been tapped twice by now, so its picture must be back to the "on" image.
    EXPECT_EQ(Find(std::string(OptionsMenu::kToggleMusicName) + "Image")->graphic->image,
              UIToggle::kDefaultOn);
}

TEST_F(OptionsMenuTest, TheMusicStopsAndStartsWithItsSwitchAtOnce) {
    LoadOptions();
    ASSERT_TRUE(device->audio.musicPlaying);
    // Loading the scene has already started the music, so later starts are counted from this
    // number; exactly one more shows that switching on does not start it twice.
    const int starts = device->audio.musicStarts;
    Tap(OptionsMenu::kToggleMusicName);
    EXPECT_FALSE(device->audio.musicPlaying);
    Tap(OptionsMenu::kToggleMusicName);
    EXPECT_TRUE(device->audio.musicPlaying);
    EXPECT_EQ(device->audio.musicStarts, starts + 1);
}

TEST_F(OptionsMenuTest, TheClickComesAfterTheFlipSoTurningSoundOffIsSilent) {
    LoadOptions();
    Tap(OptionsMenu::kToggleSoundFXName);
    // LoadOptions emptied the list of played sounds, so it holds only what this tap caused. The
    // setting is already off when the click would play.
    EXPECT_EQ(device->audio.TakePlayedNames(), Strings{});
    Tap(OptionsMenu::kToggleSoundFXName);
    // Here the setting is already on when the click plays, so it is heard. Taking the names also
    // empties the list, which is why the next check sees a single click again.
    EXPECT_EQ(device->audio.TakePlayedNames(), Strings{"Click"});
    Tap(OptionsMenu::kToggleAnimationsName);
    EXPECT_EQ(device->audio.TakePlayedNames(), Strings{"Click"});
}

TEST_F(OptionsMenuTest, ShowingThePanelAgainRebuildsItFromTheSettings) {
    LoadOptions();
    EXPECT_FALSE(Shown(OptionsMenu::kButtonDebugName));
    panel->SetActive(false);
    // These values are written straight to the settings while the panel is hidden. No switch is
    // tapped, so the panel can learn of them only by reading the settings when it is shown.
    settings().SetValue(Setting::MusicActive, false);
    settings().SetValue(Setting::DragAndDrop, true);
    settings().SetValue(Setting::Debug, true);
    panel->SetActive(true);
    Tick(kStep);
    EXPECT_FALSE(IsOn(OptionsMenu::kToggleMusicName));
    EXPECT_TRUE(IsOn(OptionsMenu::kToggleDragAndDropName));
    ASSERT_TRUE(Shown(OptionsMenu::kButtonDebugName));
    Tap(OptionsMenu::kButtonDebugName);
    EXPECT_EQ(debugOpens, 1);

    settings().SetValue(Setting::Debug, false);
    Reopen();
    EXPECT_FALSE(Shown(OptionsMenu::kButtonDebugName));
}

TEST_F(OptionsMenuTest, TheButtonsReachTheMenuAroundThePanel) {
    LoadOptions();
    Tap(OptionsMenu::kButtonAchievementsPanelName);
    EXPECT_EQ(achievementOpens, 1);
    Tap(OptionsMenu::kButtonCloseName);
    EXPECT_EQ(closes, 1);
    // The help button sits beside the switch it explains: it must open the popup and leave the
    // setting alone.
    Tap(OptionsMenu::kButtonDragAndDropHelpName);
    EXPECT_EQ(popups->OpenPopupNames(), Strings{PopupPaths::YesNo});
    EXPECT_EQ(Text(PopupYesNo::kTitleName),
              services().Localization().Translate("tid.options.drag_drop_help"));
    EXPECT_FALSE(settings().GetValueBool(Setting::DragAndDrop)) << "help is not the switch";
}

TEST_F(OptionsMenuTest, TheContentScrollsOnlyWhenItOverflowsTheViewByMoreThan20) {
    LoadOptions();
    const float contentHeight = menu->ContentHeight();
    // The part of the panel's height that the scroll view does not get. It is taken as the same
    // for every panel height, which lets the loop below choose an exact overflow.
    const float chrome = kPhoneSize.y - menu->ScrollViewHeight();
    ASSERT_GT(contentHeight, 0);
    struct Case {
        float overflow;  // content height minus view height
        bool scrolls;
        float topPadding;  // when it does not scroll
    };
    // 20 is the last overflow that does not scroll and 21 the first that does. Without scrolling,
    // the padding is half the spare height with the fraction dropped: 15 too many gives -7, and
    // 101 to spare gives 50.
    const std::vector<Case> cases = {
        {25, true, 0}, {21, true, 0}, {20, false, -10}, {15, false, -7}, {-101, false, 50}};
    for (const Case& c : cases) {
        // Solves for the panel height that leaves the wanted overflow. With content of 800 and
        // chrome of 160, an overflow of 25 asks for 935, which leaves a view of 775. The call also
        // replaces `menu`, so the checks below read the new panel.
        LoadOptions({kPhoneSize.x, contentHeight - c.overflow + chrome});
        ASSERT_FLOAT_EQ(menu->ScrollViewHeight() - menu->ContentHeight(), -c.overflow);
        EXPECT_EQ(menu->CanScroll(), c.scrolls) << c.overflow;
        if (!c.scrolls) {
            EXPECT_FLOAT_EQ(menu->TopPadding(), c.topPadding) << c.overflow;
        }

        // A finger dragging the list up moves it only when it scrolls.
        Node* column = Find(OptionsMenu::kContentName);
        const Vec2 start = Find(OptionsMenu::kScrollName)->WorldRect().Center();
        // The whole drag is queued first and handled in order within the single Tick below.
        engine().QueueInput({InputEvent::Kind::PointerDown, start});
        engine().QueueInput({InputEvent::Kind::PointerMove, start + Vec2{0, -15}});
        engine().QueueInput({InputEvent::Kind::PointerMove, start + Vec2{0, -40}});
        engine().QueueInput({InputEvent::Kind::PointerUp, start + Vec2{0, -40}});
        Tick(kStep);
        // A negative y means the column has moved up. The comparison covers both cases: it must
        // move when it scrolls and stay when it does not.
        EXPECT_EQ(column->rect.anchoredPosition.y < 0, c.scrolls) << c.overflow;
    }
    // A switch's tap still reaches it in a list that does not scroll.
    Tap(OptionsMenu::kToggleAnimationsName);
    // The scene still loaded is the last case, with 101 to spare. Animations start switched on, so
    // false proves that the tap arrived.
    EXPECT_FALSE(settings().GetValueBool(Setting::AnimationsActive));
}

TEST_F(OptionsMenuTest, SignInButtonOrServicesByTheSignInStateLabelledForThePlatform) {
    struct Case {
        const char* platformName;
        const char* tid;
        const char* network;
    };
    for (const Case& c : {Case{"Linux", "tid.options.game_center", "Game Center"},
                          Case{"Android", "tid.options.google_play", "Google Play Games"}}) {
        // The platform name is set before loading, so the panel is built with the labels for it.
        device->screen.platformName = c.platformName;
        // The round before left the player signed in.
        gameServices.authenticated = false;
        LoadOptions();
        EXPECT_TRUE(Shown(OptionsMenu::kButtonSocialLoginName)) << c.platformName;
        EXPECT_FALSE(Shown(OptionsMenu::kSocialActionsName)) << c.platformName;
        EXPECT_EQ(LabelText(OptionsMenu::kButtonSocialLoginName),
                  services().Localization().Translate(c.tid));
        EXPECT_EQ(Text(OptionsMenu::kSocialTitleName), c.network);

        // The state changes without a tap on the panel, so Reopen is what makes it look again.
        gameServices.authenticated = true;
        Reopen();
        EXPECT_FALSE(Shown(OptionsMenu::kButtonSocialLoginName)) << c.platformName;
        EXPECT_TRUE(Shown(OptionsMenu::kButtonAchievementsName)) << c.platformName;
        EXPECT_TRUE(Shown(OptionsMenu::kButtonLeaderboardsName)) << c.platformName;
    }
}

TEST_F(OptionsMenuTest, AnExplicitSignInShowsTheServicesAtOnceAndAFailureChangesNothing) {
    LoadOptions();
    gameServices.signInSucceeds = false;
    Tap(OptionsMenu::kButtonSocialLoginName);
    EXPECT_EQ(gameServices.authenticationRequests, 1);
    EXPECT_TRUE(Shown(OptionsMenu::kButtonSocialLoginName));
    // HasValue, not the value, is checked: a failed sign-in must not even store a "false", so the
    // question still counts as unanswered.
    EXPECT_FALSE(settings().HasValue(Setting::SocialAuthenticated));

    gameServices.signInSucceeds = true;
    // An achievement finished online but not on this device; it should arrive here with the
    // sign-in.
    gameServices.progress["crewroll.achievement.WonEasyGame"] = 100;
    gameServices.deferAnswers = true;
    Tap(OptionsMenu::kButtonSocialLoginName);
    EXPECT_TRUE(Shown(OptionsMenu::kButtonSocialLoginName)) << "nothing before the answer";
    EXPECT_FALSE(services().Achievements().IsComplete(Achievement::WonEasyGame));
    gameServices.Deliver();
    EXPECT_FALSE(Shown(OptionsMenu::kButtonSocialLoginName));
    EXPECT_TRUE(Shown(OptionsMenu::kSocialActionsName));
    EXPECT_TRUE(settings().GetValueBool(Setting::SocialAuthenticated));
    // The achievements were synchronised: the one complete online is complete here too.
    EXPECT_TRUE(services().Achievements().IsComplete(Achievement::WonEasyGame));

    Tap(OptionsMenu::kButtonAchievementsName);
    Tap(OptionsMenu::kButtonLeaderboardsName);
    // Answers are still deferred, so the two screens are counted only after this delivery.
    gameServices.Deliver();
    EXPECT_EQ(gameServices.achievementScreens, 1);
    EXPECT_EQ(gameServices.leaderboardScreens, 1);
    // The two requests are the failed and the successful sign-in; opening the screens added none.
    EXPECT_EQ(gameServices.authenticationRequests, 2) << "signed in: the screens open at once";
}

TEST_F(OptionsMenuTest, APlatformScreenAsksToSignInFirstWhenThePlayerWasSignedOut) {
    // Signed in before loading, so that the panel offers the services' buttons and not the sign-in
    // button.
    gameServices.authenticated = true;
    LoadOptions();
    // Signed out behind the panel's back (by the system).
    gameServices.authenticated = false;
    gameServices.signInSucceeds = false;
    Tap(OptionsMenu::kButtonLeaderboardsName);
    EXPECT_EQ(gameServices.authenticationRequests, 1);
    // A refused sign-in ends the matter: the requested screen stays closed.
    EXPECT_EQ(gameServices.leaderboardScreens, 0);
    EXPECT_FALSE(settings().HasValue(Setting::SocialAuthenticated));

    gameServices.signInSucceeds = true;
    Tap(OptionsMenu::kButtonAchievementsName);
    EXPECT_EQ(gameServices.authenticationRequests, 2);
    // After a successful sign-in the requested screen opens from the same tap.
    EXPECT_EQ(gameServices.achievementScreens, 1);
    EXPECT_TRUE(settings().GetValueBool(Setting::SocialAuthenticated));
}

TEST_F(OptionsMenuTest, AnAnswerAfterThePanelIsGoneIsDropped) {
    LoadOptions();
    gameServices.deferAnswers = true;
    Tap(OptionsMenu::kButtonSocialLoginName);
    // The panel is destroyed while its sign-in request is still waiting for an answer.
    engine().UnloadScene();
    gameServices.Deliver();
    // The answer was a success, so a stored value here would mean that the callback still ran for
    // the destroyed panel.
    EXPECT_FALSE(settings().HasValue(Setting::SocialAuthenticated));
}

TEST_F(OptionsMenuTest, ACompletedTipShowsTheBubbleThenTheHeartBeatsEvery2Point3Seconds) {
    LoadOptions();
    // The store has to be started before a tip can be bought; otherwise the purchase ends in an
    // error popup.
    services().IAP().Initialize({});
    ASSERT_FALSE(menu->Bubble()->ActiveSelf());
    Tap(OptionsMenu::kButtonTipJarName);
    ASSERT_EQ(popups->OpenPopupNames(), Strings{PopupPaths::YesNo});
    EXPECT_EQ(Text(PopupYesNo::kTitleName), services().Localization().Translate("tid.tipjar.text"));
    Tick(ShowTime());
    Tap(PopupYesNo::kButtonYesName);
    EXPECT_EQ(store.purchases, Strings{IAPManager::kTipJarId});
    EXPECT_EQ(settings().GetValueInt(Setting::Donations), 1);
    ASSERT_TRUE(menu->Bubble()->ActiveSelf());
    // The bubble is active at once but still has no size, because its opening wait is running.
    EXPECT_FLOAT_EQ(menu->Bubble()->scale.x, 0);

    // 0.2 s wait, 0.25 s to full size, 0.1 s, then the beat: 0.2 s to 1, 2 s rest, 0.1 s to 1.3.
    Tick(0.2f + 0.25f + 0.01f);
    // 0.46 s falls after full size at 0.45 s and before the beat starts at 0.55 s.
    EXPECT_FLOAT_EQ(menu->Bubble()->scale.x, 1);
    std::vector<double> peaks;
    float previous = menu->Heart()->scale.x;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        Tick(kStep);
        const float now = menu->Heart()->scale.x;
        // Only the frame that reaches the peak is recorded, not those that stay there, so one beat
        // gives one time. The small margin allows for float rounding just below 1.3.
        if (now >= 1.3f - 1e-4f && previous < 1.3f - 1e-4f) peaks.push_back(engine().FrameTime());
        previous = now;
    }
    ASSERT_GE(peaks.size(), 3u);
    // 2.3 is the sum of one beat: 0.2 + 2 + 0.1 s. The tolerance is there because a peak is only
    // seen on a whole frame.
    for (size_t i = 1; i < peaks.size(); ++i) EXPECT_NEAR(peaks[i] - peaks[i - 1], 2.3, 0.02);

    // A second completed purchase while it is shown changes nothing on screen.
    Tap(OptionsMenu::kButtonTipJarName);
    Tick(ShowTime());
    Tap(PopupYesNo::kButtonYesName);
    EXPECT_EQ(settings().GetValueInt(Setting::Donations), 2);
    // Still at full size: a restarted bubble would be back near 0.
    EXPECT_FLOAT_EQ(menu->Bubble()->scale.x, 1);
}

TEST_F(OptionsMenuTest, TheBubbleComesBackEveryTimeTheOptionsOpenOnceSomethingWasGiven) {
    LoadOptions();
    services().IAP().Initialize({});
    panel->SetActive(false);
    // Bought while the panel is hidden: counted, and the hidden panel is not told.
    ASSERT_EQ(services().IAP().PurchaseTipJar(), std::nullopt);
    EXPECT_EQ(settings().GetValueInt(Setting::Donations), 1);
    EXPECT_FALSE(menu->Bubble()->ActiveSelf());
    panel->SetActive(true);
    Tick(kStep);
    EXPECT_TRUE(menu->Bubble()->ActiveSelf());
    EXPECT_FLOAT_EQ(menu->Bubble()->scale.x, 0) << "it pops up again";
    Tick(1.0f);
    EXPECT_FLOAT_EQ(menu->Bubble()->scale.x, 1);

    // Showing again restarts the dialog with one heartbeat, not two.
    Reopen();
    Tick(1.0f);
    // One second is long enough for the beat to have started. A count of 2 would mean that the
    // earlier heartbeat survived the hiding and both now move the same node.
    EXPECT_EQ(AnimationTarget::Of(*menu->Heart()).AnimationCount(), 1u);

    // After the scene is gone a purchase reaches no panel.
    engine().UnloadScene();
    EXPECT_EQ(services().IAP().PurchaseTipJar(), std::nullopt);
    EXPECT_EQ(settings().GetValueInt(Setting::Donations), 2);
}

TEST_F(OptionsMenuTest, ALateStoreAnswerWhileThePanelIsClosedIsCountedAndThankedOnReturn) {
    store.deferAnswers = true;
    LoadOptions();
    services().IAP().Initialize({});
    // Starting the store is an answer too, so it must be delivered before the tip can be bought.
    // The single pending answer checked below is then the purchase.
    store.Deliver();
    Tap(OptionsMenu::kButtonTipJarName);
    Tick(ShowTime());
    Tap(PopupYesNo::kButtonYesName);
    ASSERT_EQ(store.PendingAnswers(), 1u);
    // The player leaves the options before the store confirms.
    panel->SetActive(false);
    Tick(kStep);
    store.Deliver();
    // Counting does not depend on the panel being shown; only the thanks wait for its return.
    EXPECT_EQ(settings().GetValueInt(Setting::Donations), 1);
    EXPECT_FALSE(menu->Bubble()->ActiveSelf());
    panel->SetActive(true);
    Tick(1.0f);
    EXPECT_TRUE(menu->Bubble()->ActiveSelf());
    EXPECT_FLOAT_EQ(menu->Bubble()->scale.x, 1);
}

TEST_F(OptionsMenuTest, AnOfflineStoreAnswersWithAnErrorPopupCarryingItsCode) {
    LoadOptions(kPhoneSize, /*offlineStore=*/true);
    // Makes one complete attempt at a tip and closes the error popup again, so it can be called
    // twice in a row.
    auto errorAfterTip = [this] {
        Tap(OptionsMenu::kButtonTipJarName);
        Tick(ShowTime());
        Tap(PopupYesNo::kButtonYesName);
        Tick(ShowTime());
        // The error uses the same popup template as the question, so the name alone cannot tell
        // them apart; the absent Yes button does.
        EXPECT_EQ(popups->OpenPopupNames(), Strings{PopupPaths::YesNo});
        EXPECT_FALSE(Shown(PopupYesNo::kButtonYesName)) << "an information popup";
        // The text is copied before the tap below closes the popup that shows it.
        std::string text = Text(PopupYesNo::kTitleName);
        Tap(PopupYesNo::kButtonNoName);
        Tick(ShowTime());
        return text;
    };
    // Before the store answered, then after it failed to start.
    EXPECT_EQ(errorAfterTip(), "Error!\nCode: E00\nPlease try again later!");
    // Between the two calls the store is started and fails, which changes the code in the message.
    services().IAP().Initialize({});
    EXPECT_EQ(errorAfterTip(), "Error!\nCode: PurchasingUnavailable\nPlease try again later!");
    EXPECT_EQ(settings().GetValueInt(Setting::Donations), 0);
    EXPECT_FALSE(menu->Bubble()->ActiveSelf());
}

TEST_F(OptionsMenuTest, TheCreditsNameEveryoneAndTheVersionWithItsBuild) {
    LoadOptions();
    const std::string credits = menu->Credits()->graphic->text;
    for (const char* part :
         {OptionsMenu::kSpecialThanks, OptionsMenu::kCreditsAudio, OptionsMenu::kCreditsTesters}) {
        EXPECT_NE(credits.find(part), std::string::npos) << part;
    }
    EXPECT_NE(credits.find(std::string("Version ") + CREWROLL_VERSION + " (build 77)"),
              std::string::npos)
        << credits;
    // A brace left in the text would be a placeholder that was never filled in.
    EXPECT_EQ(credits.find("{"), std::string::npos) << credits;
}

}  // namespace
