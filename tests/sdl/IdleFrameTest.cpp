/*
 * Steps an engine by hand, with no window, and reads Engine::IsIdle straight after a tick, since
 * the answer describes the frame that just ran. The fixture loads a scene with one child, and each
 * test gives the engine work such as a scene load, an input event, an animation or a routine.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/Routine.h"
#include "support/TestPlatform.h"
#include "ui/AnimationMoveTo.h"
#include "ui/AnimationTarget.h"

namespace {

// The window loop sleeps in frames that Engine::IsIdle calls idle; these are the cases that
// must keep it awake.
class IdleFrameTest : public ::testing::Test {
protected:
    IdleFrameTest() : engine(device.platform) {
        engine.RegisterScene("Idle", [](Engine&) {
            auto root = std::make_unique<Node>("Root");
            root->CreateChild("Mover");
            return root;
        });
        engine.LoadSceneNow("Idle");
    }
    void Tick() { engine.Tick(1.0f / 60.0f); }
    Node& Mover() { return *engine.Find("Mover"); }

    // Must stay above the engine, whose constructor takes device.platform: members are built in
    // this order and destroyed in reverse.
    TestPlatform device;
    Engine engine;
};

Routine WaitThenMove(Node* node) {
    co_await WaitSeconds{0.05f};
    AnimationTarget::Of(*node).Run<AnimationMoveTo>(0.2f, Vec2{50, 0});
}

TEST_F(IdleFrameTest, AStillSceneIsIdleAfterTheFrameThatShowsIt) {
    engine.LoadScene("Idle");
    Tick();
    EXPECT_FALSE(engine.IsIdle()) << "the frame of a new scene draws it";
    Tick();
    EXPECT_TRUE(engine.IsIdle());
}

TEST_F(IdleFrameTest, InputAndRunningAnimationsKeepTheLoopAwake) {
    Tick();
    engine.QueueInput({InputEvent::Kind::Back, {}});
    Tick();
    EXPECT_FALSE(engine.IsIdle());
    AnimationTarget::Of(Mover()).Run<AnimationMoveTo>(0.1f, Vec2{10, 0});
    Tick();
    EXPECT_FALSE(engine.IsIdle());
    // The move lasts 0.1 s, about 6 frames of 1/60 s, so it is well over by now.
    for (int i = 0; i < 12; ++i) Tick();
    Tick();
    EXPECT_TRUE(engine.IsIdle());
}

TEST_F(IdleFrameTest, AnAnimationStartedByARoutineCountsInItsOwnFrame) {
    Tick();
    engine.StartRoutine(Mover(), WaitThenMove(&Mover()));
    bool sawIdleWhileMoving = false;
    // 20 frames are 0.33 s, enough for the wait of 0.05 s and the move of 0.2 s after it.
    for (int i = 0; i < 20; ++i) {
        Tick();
        bool moving =
            AnimationTarget::Of(Mover()).HasAnimations() || engine.Routines().RunningCount();
        if (moving && engine.IsIdle()) sawIdleWhileMoving = true;
    }
    EXPECT_FALSE(sawIdleWhileMoving);
}

}  // namespace
