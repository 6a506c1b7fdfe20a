/*
 * Runs the tutorial manager on short hand-built scripts and checks which step is current, which
 * buttons and flow events get through, and how message boxes and the highlight animate and sit on
 * screen. A scripted test starts a game first, hands its steps to RunSteps, then ticks or taps and
 * reads the step number, which counts from 1 and is 0 when no script is running. The tests of the
 * boxes and the highlight need no script and call the manager directly.
 */
#include <memory>
#include <vector>

#include "platform/Node.h"
#include "platform/ViewFit.h"
#include "services/SceneNames.h"
#include "tutorial/TutorialHarness.h"
#include "tutorial/TutorialMessageView.h"
#include "tutorial/TutorialStepCallback.h"
#include "tutorial/TutorialStepDelay.h"
#include "tutorial/TutorialStepWaitUntilVisible.h"
#include "ui/PopupController.h"

namespace {

using Event = TutorialGates::Event;
using Steps = std::vector<std::unique_ptr<TutorialStep>>;

// A vector of unique_ptr cannot be filled from a braced list, because the list's elements would
// have to be copied. The fold pushes the steps one by one from left to right, so the first
// argument becomes step 1, and each pointer converts to the base type on the way in.
template <class... T>
Steps MakeSteps(std::unique_ptr<T>... steps) {
    Steps out;
    (out.push_back(std::move(steps)), ...);
    return out;
}

// The engine under a short script of its own, in an ordinary game (where the manager is off
// until a script is given).
class TutorialManagerTest : public TutorialHarness {};

TEST_F(TutorialManagerTest, OutsideATutorialEveryGateIsOpenAndNoFaceIsFixed) {
    StartGame();
    TutorialManager& tutorial = Tutorial();
    EXPECT_FALSE(tutorial.IsTutorialInProgress());
    EXPECT_EQ(tutorial.CurrentStepNumber(), 0);
    for (const char* name : {"InteractButton", "PauseButton", "PopupBackground", "ShipDie01",
                             "DieActionSelector02", "tid.enemy.drone", "toggle_focus_damage"}) {
        EXPECT_TRUE(tutorial.IsButtonAllowed(name)) << name;
    }
    // Includes None itself. The loop relies on the enumerators running from 0 without gaps and on
    // None being the last; one placed after it would go untested.
    for (int ev = 0; ev <= static_cast<int>(Event::None); ++ev) {
        EXPECT_TRUE(tutorial.IsEventAllowed(static_cast<Event>(ev))) << ev;
    }
    EXPECT_FALSE(tutorial.GetNextHardcodedShipFace());
    EXPECT_FALSE(tutorial.GetNextHardcodedThreatFace());
    EXPECT_EQ(Find(TutorialManager::kMessageMiddleName), nullptr) << "no box is shown";
    EXPECT_EQ(Threats().DeckSize(), 6u) << "the test's own deck, not the tutorial's";
}

TEST_F(TutorialManagerTest, ADelayCompletesAtTheFirstFrameMoreThanItsTimeAfterItsCountdownBegan) {
    StartGame();
    // The 10 s step only keeps the script alive: without it, the end of the first delay would show
    // as step 0, not as step 2.
    Tutorial().RunSteps(MakeSteps(std::make_unique<TutorialStepDelay>(0.5f),
                                  std::make_unique<TutorialStepDelay>(10.0f)));
    // An exact frame step: four frames are exactly 0.5 s, which is not yet more.
    const float step = 0.125f;
    for (int frame = 1; frame <= 4; ++frame) {
        engine().Tick(step);
        EXPECT_EQ(Step(), 1) << "frame " << frame;
    }
    // The fifth frame brings the sum to 0.625 s, the first value above 0.5. Since 0.125 and its
    // multiples are exact in binary, no rounding can blur the difference between "equal" and
    // "more".
    engine().Tick(step);
    EXPECT_EQ(Step(), 2);
}

TEST_F(TutorialManagerTest, TimedStepsRefuseEveryButtonAndCallbacksRunInOneGo) {
    StartGame();
    int calls = 0;
    auto count = [&calls](TutorialManager&) { ++calls; };
    // The steps are numbered 1 (delay), 2 and 3 (callbacks) and 4 (the long delay that holds the
    // script open for the checks below).
    Tutorial().RunSteps(MakeSteps(
        std::make_unique<TutorialStepDelay>(0.2f), std::make_unique<TutorialStepCallback>(count),
        std::make_unique<TutorialStepCallback>(count), std::make_unique<TutorialStepDelay>(10.0f)));
    // Asked straight after RunSteps, before the test moves time on, so the refusal must already be
    // in force when the script starts.
    EXPECT_FALSE(Tutorial().IsButtonAllowed("InteractButton"));
    Tap("InteractButton");
    EXPECT_EQ(Controller().Phase(), GameController::PhaseState::PlayerRoll) << "refused";
    // 0.25 s is enough to pass the 0.2 s delay but far too little for the 10 s one, so the script
    // has to rest at step 4.
    Tick(0.25f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Step(), 4) << "both callbacks ran in the frame the delay ended";
    EXPECT_FALSE(Tutorial().IsButtonAllowed("PauseButton"));
}

TEST_F(TutorialManagerTest, ATapButtonStepLetsOnlyItsButtonActAndEndsAfterItsAction) {
    StartGame();
    Node& pause = *Find("PauseButton");
    // Counted before the script starts, as the step adds a listener of its own to the button. The
    // count must be back at this value once the step is over, or listeners would pile up on a
    // button that outlives the script.
    const size_t listeners = pause.button->TapListenerCount();
    Tutorial().RunSteps(
        MakeSteps(std::make_unique<TutorialStepTapButton>("tid.tutorial.undo", "PauseButton"),
                  std::make_unique<TutorialStepDelay>(10.0f)));
    EXPECT_TRUE(Tutorial().IsButtonAllowed("PauseButton"));
    EXPECT_FALSE(Tutorial().IsButtonAllowed("InteractButton"));
    Tap("InteractButton");
    EXPECT_EQ(Controller().Phase(), GameController::PhaseState::PlayerRoll) << "refused";
    EXPECT_EQ(Step(), 1);

    // One tap has to do two things: run the button's own action, which opens the pause menu, and
    // complete the step.
    Tap("PauseButton");
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(services().popupController->OpenPopupNames(), std::vector<std::string>{"PauseMenu"})
        << "the button's own action ran";
    EXPECT_EQ(pause.button->TapListenerCount(), listeners) << "the step stopped listening";
}

TEST_F(TutorialManagerTest, ATapAnywhereStepCoversTheScreenUntilTapped) {
    StartGame();
    // The callback shows the middle box first, so that a box is already up when the tap-anywhere
    // step sets its message. That makes the tap-anywhere step number 2, and the tap moves on to 3.
    Tutorial().RunSteps(
        MakeSteps(std::make_unique<TutorialStepCallback>(
                      [](TutorialManager& m) { m.ShowMessageView(*m.MessageViewMiddle()); }),
                  std::make_unique<TutorialStepTapAnywhere>("tid.tutorial.intro", ""),
                  std::make_unique<TutorialStepDelay>(10.0f)));
    EXPECT_FALSE(CanTap("InteractButton")) << "covered";
    EXPECT_FALSE(CanTap("PauseButton")) << "covered";
    EXPECT_EQ(Tutorial().CurrentMessageKey(), "tid.tutorial.intro");
    Tap(TutorialManager::kTapAnywhereName);
    EXPECT_EQ(Step(), 3);
    // The covering object exists only for the length of the step; if it stayed behind, it would go
    // on swallowing taps meant for the game.
    EXPECT_EQ(Find(TutorialManager::kTapAnywhereName), nullptr);
    EXPECT_TRUE(CanTap("InteractButton"));
}

TEST_F(TutorialManagerTest, AHeldFlowPointWaitsAndPassesAtTheFirstCheckAfterItsStep) {
    StartGame();
    RollWith(std::vector<ShipDie::Face>(6, ShipDie::Face::Tactical));
    // A pause holds the flow point of the step after it, so the flow is held from its start.
    Tutorial().RunSteps(
        MakeSteps(std::make_unique<TutorialStepDelay>(0.5f),
                  std::make_unique<TutorialStepTapAnywhere>("", "", Event::StartEnemyPhase),
                  std::make_unique<TutorialStepDelay>(0.5f, Event::FinishEnemyPhase)));
    // Step 1 is still running, yet the event named by step 2 is already held. RollEnemyDie is
    // named by no step of this script, so it stays open.
    EXPECT_FALSE(Tutorial().IsEventAllowed(Event::StartEnemyPhase));
    EXPECT_TRUE(Tutorial().IsEventAllowed(Event::RollEnemyDie));
    Controller().DiscardDice();
    // 4 s is far more than the 0.5 s delay, so the script has reached the tap step, while the flow
    // set off by discarding the dice is still stopped at StartEnemyPhase.
    Tick(4.0f);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Threats().DeckSize(), 6u) << "the enemy phase's threat waits";
    Tap(TutorialManager::kTapAnywhereName);
    EXPECT_EQ(Threats().DeckSize(), 5u) << "drawn in the frame of the tap";
    // The tap released only the event of step 2. The one named by step 3 stays held until that
    // step's own 0.5 s has passed.
    EXPECT_FALSE(Tutorial().IsEventAllowed(Event::FinishEnemyPhase));
    ASSERT_TRUE(RunUntil([&] { return Step() == 0; }, 2.0f));
    EXPECT_TRUE(Tutorial().IsEventAllowed(Event::FinishEnemyPhase)) << "all open after the end";
    EXPECT_TRUE(Tutorial().IsButtonAllowed("ShipDie01"));
    // The flow carries on by itself once the script has ended: the enemy phase finishes and the
    // next player roll comes round with no further tap.
    ASSERT_TRUE(RunUntil(
        [&] { return Controller().Phase() == GameController::PhaseState::PlayerRoll; }, 10.0f));
}

TEST_F(TutorialManagerTest, AWaitUntilVisibleStepAllowsOnlyTheObjectItWaitsFor) {
    StartGame();
    RollWith(std::vector<ShipDie::Face>(6, ShipDie::Face::Tactical));
    Tutorial().RunSteps(MakeSteps(std::make_unique<TutorialStepWaitUntilVisible>("EnemyDie"),
                                  std::make_unique<TutorialStepDelay>(10.0f)));
    // Time alone must not complete this step: the enemy die is not on show yet, so the script
    // stays at step 1 however long it waits.
    Tick(0.5f);
    EXPECT_EQ(Step(), 1);
    EXPECT_TRUE(Tutorial().IsButtonAllowed("EnemyDie"));
    EXPECT_FALSE(Tutorial().IsButtonAllowed("ShipDie01"));
    EXPECT_EQ(Find(TutorialManager::kHighlightName), nullptr) << "it highlights nothing";
    Controller().DiscardDice();  // the enemy phase shows the threat die
    engine().Tick(kStep);
    EXPECT_EQ(Step(), 2);
}

TEST_F(TutorialManagerTest, MessageBoxesOpenAndCloseInAFifthOfASecondAndTheHighlightFlashes) {
    StartGame();
    TutorialManager& tutorial = Tutorial();
    tutorial.ShowMessageView(*tutorial.MessageViewBottom());
    Node& box = tutorial.MessageViewBottom()->GetNode();
    EXPECT_EQ(tutorial.MessageView(), tutorial.MessageViewBottom());
    // Showing a box puts it at zero height and zero opacity at once, and it grows from there. The
    // checks come before any tick.
    EXPECT_FLOAT_EQ(box.scale.y, 0.0f);
    EXPECT_FLOAT_EQ(box.opacity, 0.0f);
    Tick(0.1f);
    // About half of the 0.2 s has gone. The wide bounds only ask that the box is somewhere between
    // closed and open.
    EXPECT_GT(box.scale.y, 0.2f);
    EXPECT_LT(box.scale.y, 0.8f);
    // 0.1 + 0.12 = 0.22 s, just past the 0.2 s the opening takes. The closing below is timed the
    // same way.
    Tick(0.12f);
    EXPECT_FLOAT_EQ(box.scale.y, 1.0f);
    EXPECT_FLOAT_EQ(box.opacity, 1.0f);
    tutorial.HideMessageView();
    Tick(0.1f);
    // The object has to stay active while it fades, and is switched off only when the fade is
    // over; switching it off at once would cut the animation short.
    EXPECT_TRUE(box.ActiveSelf()) << "still fading";
    Tick(0.12f);
    EXPECT_FALSE(box.ActiveSelf());

    Node& target = *Find("Indicators");
    tutorial.ShowHighlightOver(target);
    Node& frame = *tutorial.Highlight();
    const Rect a = frame.WorldRect();
    const Rect b = target.WorldRect();
    EXPECT_NEAR(a.Center().x, b.Center().x, 0.5f);
    EXPECT_NEAR(a.Center().y, b.Center().y, 0.5f);
    // The frame may be larger than its target but never smaller, so that it encloses what it
    // points at.
    EXPECT_GE(a.w, b.w);
    EXPECT_GE(a.h, b.h);
    // Three fades of 0.1 s: in, out, in.
    std::vector<float> seen;
    for (float t : {0.1f, 0.1f, 0.1f}) {
        Tick(t);
        seen.push_back(frame.opacity);
    }
    // The tolerance of 0.2 allows for samples that do not fall exactly on the end of a fade.
    EXPECT_NEAR(seen[0], 1.0f, 0.2f);
    EXPECT_NEAR(seen[1], 0.0f, 0.2f);
    EXPECT_NEAR(seen[2], 1.0f, 0.2f);
    // 0.35 s in all: the flashing has stopped after the third fade, and the frame stays fully
    // visible.
    Tick(0.05f);
    EXPECT_FLOAT_EQ(frame.opacity, 1.0f);
}

// The boxes stay beside what they talk about as the window changes shape while they show:
// in one column or two, the middle box just above the ship panel and the bottom one at the
// foot of the dice, both within the window.
TEST_F(TutorialManagerTest, TheBoxesFollowTheShipPanelAndTheDiceIntoEitherLayout) {
    StartGame();
    TutorialManager& tutorial = Tutorial();
    const Node& ship = *Find("ShipPanel");
    const Node& dice = *Find("PlayerDice");
    const std::pair<int, int> windows[] = {{1080, 1920}, {1920, 1080}, {1080, 2400}, {3840, 1080}};
    for (TutorialMessageView* view : {tutorial.MessageViewMiddle(), tutorial.MessageViewBottom()}) {
        tutorial.ShowMessageView(*view);
        const bool middle = view == tutorial.MessageViewMiddle();
        for (auto [w, h] : windows) {
            SCOPED_TRACE(std::string(middle ? "middle " : "bottom ") + std::to_string(w) + "x" +
                         std::to_string(h));
            // The size changes while the box is up, so its place must be worked out again for each
            // window and not just once when it is shown.
            device->screen.widthPixels = w;
            device->screen.heightPixels = h;
            // For the first window the box is still opening from zero height, so its rectangle
            // means nothing until the show time has passed.
            Tick(TutorialManager::kMessageShowDuration + 0.05f);
            const Rect box = view->GetNode().WorldRect();
            const Rect part = (middle ? ship : dice).WorldRect();
            EXPECT_NEAR(box.Center().x, part.Center().x, 0.5f);
            if (middle) {
                // y grows downwards, so y + h is the lower edge. The box must end above the
                // panel's top edge, with a gap of less than 20 units.
                EXPECT_LE(box.y + box.h, part.y) << "clear of the ship panel";
                EXPECT_GT(box.y + box.h, part.y - 20) << "right above it";
            } else {
                EXPECT_LE(box.y + box.h, part.y + part.h);
                EXPECT_GT(box.y + box.h, part.y + part.h - 20) << "at the foot of the dice";
            }
            const Vec2 reference = engine().ReferenceSize();
            const Vec2 visible =
                ViewFit::VisibleArea(reference, {static_cast<float>(w), static_cast<float>(h)});
            // The visible area is centred on the reference area, so half of the difference lies on
            // each side. Where the window shows more than the reference, the origin is negative,
            // and a box may rightly have a negative x or y.
            const Rect window{(reference.x - visible.x) * 0.5f, (reference.y - visible.y) * 0.5f,
                              visible.x, visible.y};
            EXPECT_GE(box.x, window.x);
            EXPECT_LE(box.x + box.w, window.x + window.w);
            EXPECT_GE(box.y, window.y);
        }
        // Lets this box close completely before the next one is shown, so that the two are never
        // measured while both are on screen.
        tutorial.HideMessageView();
        Tick(TutorialManager::kMessageShowDuration + 0.05f);
    }
}

}  // namespace
