/*
 * Checks how animations run on a node's AnimationTarget: in which tick tweens, delays and
 * callbacks take effect, how a sequence passes time from child to child, and what hiding the node
 * or switching animations off does to them. The fixture loads a bare scene with one child node. A
 * test queues animations on that node's runner, moves time on by hand, and reads the node's
 * properties, its own callback counters and whether the runner still holds animations. The last
 * test lets a controller behaviour start the animations on a node of its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/GameHarness.h"
#include "ui/AnimationCallback.h"
#include "ui/AnimationColorTo.h"
#include "ui/AnimationDelay.h"
#include "ui/AnimationFadeTo.h"
#include "ui/AnimationMoveGlobalTo.h"
#include "ui/AnimationMoveTo.h"
#include "ui/AnimationScaleTo.h"
#include "ui/AnimationSequence.h"
#include "ui/AnimationTarget.h"
#include "ui/AnimationTintTo.h"

namespace {

class AnimationTest : public GameHarness {
protected:
    void SetUp() override {
        // The scene must be registered before it can be loaded by name. It holds nothing but a
        // root, so no game object adds animations or timing of its own.
        engine().RegisterScene("Blank", [](Engine&) { return std::make_unique<Node>("Root"); });
        LoadScene("Blank");
        node = &engine().Root()->CreateChild("Animated");
        runner = &AnimationTarget::Of(*node);
    }
    // One frame of the given length, so a test decides exactly where within an animation each
    // frame ends.
    void Step(float dt) { engine().Tick(dt); }
    void SetAnimationsActive(bool on) {
        settings().SetValue(GameSettings::Setting::AnimationsActive, on);
    }

    // Both pointers are borrowed from the scene loaded in SetUp and are good only while that scene
    // stands.
    Node* node = nullptr;
    AnimationTarget* runner = nullptr;
};

TEST_F(AnimationTest, ZeroDurationTweenSetsItsEndAtTheFirstTickWithoutInterpolating) {
    node->opacity = 0.2f;
    // With no duration there is no fraction of elapsed time to work out, so the end value has to
    // be set directly.
    runner->Run<AnimationFadeTo>(0.0f, 0.8f);
    EXPECT_FLOAT_EQ(node->opacity, 0.2f);  // nothing happens inside the call
    Step(0.016f);
    EXPECT_FLOAT_EQ(node->opacity, 0.8f);
    EXPECT_FALSE(runner->HasAnimations());
}

TEST_F(AnimationTest, CallbackAfterZeroDelayRunsAtTheNextTickNotInsideTheCall) {
    int calls = 0;
    runner->RunCallbackAfterDelay(0.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Step(0.016f);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimationTest, DelayThenCallbackRunsInTheTickThatPassesTheDelay) {
    int calls = 0;
    runner->RunCallbackAfterDelay(0.5f, [&] { ++calls; });
    // Two steps make 0.4 s, still short of the 0.5 s delay.
    Step(0.2f);
    Step(0.2f);
    EXPECT_EQ(calls, 0);
    Step(0.2f);  // 0.6 s accumulated
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(runner->HasAnimations());
}

TEST_F(AnimationTest, OneLongTickCompletesEveryChildOfASequenceInOrder) {
    node->opacity = 1.0f;
    std::vector<std::string> order;
    auto seq = std::make_unique<AnimationSequence>();
    // The fade and the delay take 0.3 s together, so the single 1 s step has to carry its unused
    // time from child to child. The callback notes the opacity it finds, which shows that the fade
    // was finished before it ran.
    seq->Add<AnimationFadeTo>(0.1f, 0.0f).Add<AnimationDelay>(0.2f).Add<AnimationCallback>([&] {
        order.push_back("callback at opacity " + std::to_string(node->opacity));
    });
    runner->RunAnimation(std::move(seq));
    Step(1.0f);
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "callback at opacity 0.000000");
    EXPECT_FALSE(runner->HasAnimations());
}

TEST_F(AnimationTest, AnimationsOffJumpTweensButKeepEveryDurationAndCallbackTime) {
    SetAnimationsActive(false);
    node->opacity = 1.0f;
    int calls = 0;
    auto seq = std::make_unique<AnimationSequence>();
    seq->Add<AnimationFadeTo>(0.3f, 0.0f).Add<AnimationCallback>([&] { ++calls; });
    runner->RunAnimation(std::move(seq));
    Step(0.1f);
    // The value is at its end after the first tick, but the fade still has 0.2 s of its 0.3 s to
    // wait out. The callback behind it comes only when the steps add up to 0.31 s, so game flow
    // hung on callbacks keeps its timing.
    EXPECT_FLOAT_EQ(node->opacity, 0.0f);
    EXPECT_EQ(calls, 0);
    Step(0.1f);
    EXPECT_EQ(calls, 0);
    Step(0.11f);
    EXPECT_EQ(calls, 1);

    // A delay is as long either way.
    int delayed = 0;
    runner->RunCallbackAfterDelay(0.25f, [&] { ++delayed; });
    Step(0.2f);
    EXPECT_EQ(delayed, 0);
    Step(0.1f);
    EXPECT_EQ(delayed, 1);
}

TEST_F(AnimationTest, SkippedTweenRunsItsFinishCallbackOnceAndStaysUntilItsTimeIsUp) {
    SetAnimationsActive(false);
    int finished = 0;
    runner->Run<AnimationScaleTo>(0.5f, 2.0f).SetFinishCallback([&] { ++finished; });
    Step(0.1f);
    // The finish callback comes with the jump to the end value, not when the 0.5 s is up. The
    // tween stays in the list after that, and its real end at 0.6 s must not call it a second
    // time.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(runner->HasAnimations());
    Step(0.5f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(runner->HasAnimations());
}

TEST_F(AnimationTest, SkippedTweenStaysAtItsEndWhenAnimationsAreSwitchedBackOn) {
    node->opacity = 0.0f;
    int finished = 0;
    runner->Run<AnimationFadeTo>(1.0f, 1.0f).SetFinishCallback([&] { ++finished; });
    SetAnimationsActive(false);
    Step(0.1f);
    // Switched back on with 0.1 s of the 1 s used. Plain interpolation would put the opacity at
    // 0.6 after the next step, so the tween has to remember that it already jumped.
    SetAnimationsActive(true);
    Step(0.5f);
    EXPECT_FLOAT_EQ(node->opacity, 1.0f) << "a tween that jumped to its end does not go back";
    Step(0.6f);
    EXPECT_FLOAT_EQ(node->opacity, 1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(runner->HasAnimations());
}

TEST_F(AnimationTest, HidingEndsSequencesWithoutCallbacksAndLeavesTweensAtTheirEnd) {
    int calls = 0;
    node->opacity = 1.0f;
    runner->RunCallbackAfterDelay(0.5f, [&] { ++calls; });
    runner->Run<AnimationFadeTo>(1.0f, 0.4f);
    Step(0.2f);
    // Hiding clears the runner at once, without a tick. The fade jumps to 0.4 although only 0.2 s
    // of its 1 s has passed, while the waiting callback is dropped.
    node->SetActive(false);
    EXPECT_FLOAT_EQ(node->opacity, 0.4f);
    EXPECT_FALSE(runner->HasAnimations());
    node->SetActive(true);
    // Longer than the 0.5 s delay, so a callback that had survived the hiding would show up here.
    Step(1.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(AnimationTest, FinishCallbackOnASequenceNeverRunsOnATweenOnce) {
    int sequenceCalls = 0, tweenCalls = 0;
    auto seq = std::make_unique<AnimationSequence>();
    seq->Add<AnimationDelay>(0.1f);
    // A finish callback set on a sequence is accepted but not called. Work for the end of a
    // sequence belongs in an AnimationCallback added as its last child.
    seq->SetFinishCallback([&] { ++sequenceCalls; });
    runner->RunAnimation(std::move(seq));
    runner->Run<AnimationFadeTo>(0.1f, 0.0f).SetFinishCallback([&] { ++tweenCalls; });
    Step(0.05f);
    Step(0.05f);
    Step(0.05f);
    EXPECT_EQ(sequenceCalls, 0);
    EXPECT_EQ(tweenCalls, 1);
}

TEST_F(AnimationTest, TwoFadesRunTogetherAndTheLaterOneDecides) {
    node->opacity = 0.0f;
    runner->Run<AnimationFadeTo>(1.0f, 1.0f);
    runner->Run<AnimationFadeTo>(1.0f, 0.5f);
    Step(0.5f);
    // Both fades start from 0. Halfway, the first writes 0.5, then the second writes 0.25 over it:
    // animations update in the order they were added, and the last write stands.
    EXPECT_NEAR(node->opacity, 0.25f, 1e-5);
    Step(0.5f);
    EXPECT_FLOAT_EQ(node->opacity, 0.5f);
}

TEST_F(AnimationTest, ClosingCallbackRunsWhenTheStepEndsExactlyOnTheLastTimedChild) {
    // Steps whose float sum does not land exactly on the total still run the callback in
    // the tick that uses the time up.
    for (float step : {0.1f, 1.0f / 60.0f, 0.07f, 0.3f}) {
        int calls = 0;
        auto seq = std::make_unique<AnimationSequence>();
        seq->Add<AnimationDelay>(0.3f).Add<AnimationDelay>(0.4f).Add<AnimationCallback>(
            [&] { ++calls; });
        runner->RunAnimation(std::move(seq));
        float total = 0;
        // The 2 s limit ends the loop if the sequence gets stuck, so that the test fails instead
        // of hanging.
        while (runner->HasAnimations() && total < 2.0f) {
            Step(step);
            total += step;
        }
        EXPECT_EQ(calls, 1) << "step " << step;
        // The two delays make 0.7 s, and a step may overshoot that. With steps of 0.3 s the total
        // is 0.9, below the limit of 1.0; the last term absorbs rounding in the sum.
        EXPECT_LT(total, 0.7f + step + 1e-4f) << "step " << step;
    }
}

// Float sums that land a hair off a child's end must neither leave it short of its end value
// nor hold the next child back a tick.
TEST_F(AnimationTest, ChildOfASequenceEndsExactlyWhateverTheFloatRounding) {
    struct Case {
        const char* name;
        float fade;
        float first;
        float second;
    };
    // In the first case about 0.573 s remains after the first step, and 0.6 s covers it. In the
    // second the step is the largest float below 0.5: it is less than the remaining 0.5 s, yet 0.5
    // plus that step rounds to exactly 1.0.
    const Case cases[] = {
        {"the remaining time falls short in float", 0.910564959f, 0.337563425f, 0.6f},
        {"a step just below the remaining time", 1.0f, 0.5f, std::nextafter(0.5f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->opacity = 0.0f;
        int finished = 0;
        int calls = 0;
        auto fade = std::make_unique<AnimationFadeTo>(c.fade, 1.0f);
        fade->SetFinishCallback([&] { ++finished; });
        auto seq = std::make_unique<AnimationSequence>();
        seq->AddAnimation(std::move(fade));
        // The closing delay keeps the sequence alive after its callback, so the later 1 s step can
        // show that the fade's finish callback is not run again.
        seq->Add<AnimationCallback>([&] { ++calls; }).Add<AnimationDelay>(0.5f);
        runner->RunAnimation(std::move(seq));
        Step(c.first);
        Step(c.second);
        // Compared exactly on purpose: a value a hair short of 1 would pass EXPECT_FLOAT_EQ.
        EXPECT_EQ(node->opacity, 1.0f);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(calls, 1);
        Step(1.0f);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(runner->HasAnimations());
    }
}

TEST_F(AnimationTest, AnimationRunByACallbackIsUpdatedInTheSameTick) {
    node->opacity = 1.0f;
    // The new fade joins the runner's list while that list is being updated, so the update must
    // cope with the list growing under it.
    runner->RunCallbackAfterDelay(0.1f, [&] { runner->Run<AnimationFadeTo>(0.2f, 0.0f); });
    Step(0.2f);  // 0.1 s left over flows only into animations of the same runner's list
    EXPECT_NEAR(node->opacity, 0.0f, 1e-5);  // the new fade got the whole step of 0.2 s
}

TEST_F(AnimationTest, CallbackThatHidesItsOwnObjectEndsTheTick) {
    int later = 0;
    auto seq = std::make_unique<AnimationSequence>();
    // Both callbacks are due in the same tick. The first hides the node, which ends the sequence
    // in the middle of its own update, so the update has to notice this and not go on to the
    // second.
    seq->Add<AnimationCallback>([&] { node->SetActive(false); }).Add<AnimationCallback>([&] {
        ++later;
    });
    runner->RunAnimation(std::move(seq));
    Step(0.1f);
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(runner->HasAnimations());
}

// --- Tweens -------------------------------------------------------------------------------

TEST_F(AnimationTest, FadeInterpolatesLinearlyAndEndsExactly) {
    node->opacity = 0.0f;
    runner->Run<AnimationFadeTo>(0.2f, 1.0f);
    Step(0.05f);
    // 0.05 s of 0.2 s is a quarter of the way. The next step overshoots to 0.25 s, and the value
    // must stop at exactly 1.
    EXPECT_NEAR(node->opacity, 0.25f, 1e-5);
    Step(0.2f);
    EXPECT_EQ(node->opacity, 1.0f);
}

TEST_F(AnimationTest, TweensSetTheirPropertyAndEndValues) {
    // With animations off the tweens jump, so one short tick is enough to read their end values.
    SetAnimationsActive(false);
    // The colour tweens write to the node's graphic, which a bare node does not have until it is
    // given one.
    node->graphic.emplace();
    runner->Run<AnimationMoveTo>(0.4f, Vec2{600, 400});
    runner->Run<AnimationScaleTo>(0.4f, 1.5f);
    runner->Run<AnimationColorTo>(0.4f, Color{1, 0, 0, 1});
    Step(0.016f);
    EXPECT_EQ(node->rect.anchoredPosition, (Vec2{600, 400}));
    EXPECT_EQ(node->scale, (Vec3{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(node->graphic->color, (Color{1, 0, 0, 1}));

    SetAnimationsActive(true);
    runner->Run<AnimationTintTo>(1.0f, Color{0, 0, 1, 1});
    Step(0.5f);
    // The tint starts from the red left by the colour tween. Halfway to blue, the red channel has
    // fallen to 0.5 and the blue one has risen to 0.5.
    EXPECT_NEAR(node->graphic->color.r, 0.5f, 1e-5);
    EXPECT_NEAR(node->graphic->color.b, 0.5f, 1e-5);
}

TEST_F(AnimationTest, GlobalMovePlacesThePivotOnScreenWhateverTheParent) {
    Node& parent = engine().Root()->CreateChild("Parent");
    parent.rect.anchoredPosition = {50, 30};
    // Under this parent a local offset counts double on screen, and the parent itself is shifted,
    // so writing the target straight into the child's local position would miss it. The tween has
    // to convert it into the parent's space.
    parent.scale = {2, 2, 2};
    Node& child = parent.CreateChild("Child");
    child.rect.sizeDelta = {10, 10};
    AnimationTarget::Of(child).Run<AnimationMoveGlobalTo>(0.0f, Vec2{100, 200});
    Step(0.016f);
    Vec2 p = child.WorldPosition();
    EXPECT_NEAR(p.x, 100, 1e-3);
    EXPECT_NEAR(p.y, 200, 1e-3);
}

TEST_F(AnimationTest, TweenInASequenceStartsFromWhereThePreviousChildLeftTheObject) {
    node->scale = {1, 1, 1};
    auto seq = std::make_unique<AnimationSequence>();
    seq->Add<AnimationScaleTo>(0.5f, 2.0f).Add<AnimationScaleTo>(0.5f, 1.0f);
    runner->RunAnimation(std::move(seq));
    Step(0.5f);
    EXPECT_FLOAT_EQ(node->scale.x, 2.0f);
    // Halfway from 2 back to 1 is 1.5. The start value is therefore read when the child begins;
    // had it been read when the sequence was built, the second tween would run from 1 to 1 and the
    // scale would be 1 here.
    Step(0.25f);
    EXPECT_NEAR(node->scale.x, 1.5f, 1e-5);
}

}  // namespace

#include "ui/AnimationTestController.h"

namespace {

TEST_F(AnimationTest, TestControllerScalesUpAndBackWhileMoving) {
    Node& n = engine().Root()->CreateChild("Tested");
    n.AddBehaviour<AnimationTestController>();
    engine().Tick(0.016f);  // Start runs before the first update; the tweens wait a tick
    // The ticks add up to 0.5 s here and to 1 s after the next one: the scale is doubled at the
    // first mark and back to 1 at the second, when the move has also arrived.
    engine().Tick(0.484f);
    EXPECT_NEAR(n.scale.x, 2.0f, 1e-3);
    engine().Tick(0.5f);
    EXPECT_FLOAT_EQ(n.scale.x, 1.0f);
    EXPECT_EQ(n.rect.anchoredPosition, (Vec2{600, 400}));
}

}  // namespace
