/*
 * Checks in which frame a coroutine goes on after a wait, and when it is dropped. StartRoutine
 * runs a routine up to its first wait, and later Ticks resume it. The routines are members of the
 * fixture and report through its log and resumedAt, which the tests compare after each Tick. Each
 * routine is tied to a node, usually owner, and ends with it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Routine.h"
#include "support/GameHarness.h"

namespace {

// Runs an action from its next Update, once.
class RunsOnceInUpdate : public Behaviour {
public:
    void Arm(std::function<void()> action) { _action = std::move(action); }
    void Update(float) override {
        if (!_action) return;
        // The action is moved out and the member cleared before the call, so an action may arm the
        // next one without it being wiped afterwards. The explicit nullptr is needed because a
        // moved-from std::function is not guaranteed to be empty.
        auto action = std::move(_action);
        _action = nullptr;
        action();
    }

private:
    std::function<void()> _action;
};

class RoutineTest : public GameHarness {
protected:
    // The scene owns the node; owner is a plain pointer that is valid only while this scene is
    // loaded.
    void SetUp() override {
        engine().RegisterScene("Blank", [](Engine&) { return std::make_unique<Node>("Root"); });
        LoadScene("Blank");
        owner = &engine().Root()->CreateChild("Owner");
    }

    // The tag is taken by value so that it lives in the coroutine's own frame; a reference to the
    // caller's temporary would dangle after the first wait.
    Routine Waits(float seconds, std::string tag) {
        log.push_back(tag + " start");
        co_await WaitSeconds{seconds};
        log.push_back(tag + " end");
    }
    // The co_return makes this a coroutine although it never waits.
    Routine EndsAtOnce() {
        log.push_back("inner");
        co_return;
    }
    Routine Outer() {
        log.push_back("outer start");
        co_await EndsAtOnce();
        log.push_back("after instant inner");
        co_await Waits(0.1f, "nested");
        log.push_back("outer end");
    }
    // The flag is read through the pointer at each check, so it must outlive the wait.
    Routine WaitsFor(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("condition met");
    }

    Routine StampsAfterSeconds(float seconds) {
        co_await WaitSeconds{seconds};
        resumedAt = engine().FrameCount();
    }
    Routine StampsWhenTrue() {
        co_await WaitUntil{[] { return true; }};
        resumedAt = engine().FrameCount();
    }

    Node* owner = nullptr;
    std::vector<std::string> log;
    // Zero stands for "not resumed yet".
    uint64_t resumedAt = 0;
};

TEST_F(RoutineTest, RunsAtOnceUntilItsFirstWaitAndResumesWhenTheTimeHasPassed) {
    engine().StartRoutine(*owner, Waits(0.05f, "a"));
    EXPECT_EQ(log, (std::vector<std::string>{"a start"}));
    engine().Tick(0.02f);
    engine().Tick(0.02f);
    EXPECT_EQ(log.size(), 1u);
    // After two frames 0.04 s have passed, short of 0.05; the third brings it to 0.06.
    engine().Tick(0.02f);
    EXPECT_EQ(log.back(), "a end");
}

TEST_F(RoutineTest, ZeroWaitResumesAtTheNextFrameNotInTheSameOne) {
    engine().StartRoutine(*owner, Waits(0.0f, "z"));
    EXPECT_EQ(log.size(), 1u);
    engine().Tick(0.016f);
    EXPECT_EQ(log.back(), "z end");
}

// A routine started by a tap (input, step 1) or a behaviour (step 2) waits from that frame: it
// never resumes in it, and its timed wait counts from the next frame's step.
TEST_F(RoutineTest, RoutineStartedInsideAFrameResumesInALaterOne) {
    struct Case {
        const char* wait;
        float seconds;
        bool condition;
        uint64_t framesLater;
    };
    // With steps of 0.25 s, a wait of 0.5 s takes two frames after the starting one. If the
    // starting frame's own step counted, it would take only one.
    const Case cases[] = {
        {"zero seconds", 0.0f, false, 1},
        {"two frames of time", 0.5f, false, 2},
        {"a condition that holds", 0.0f, true, 1},
    };
    Node& button = engine().Root()->CreateChild("Starter");
    button.rect.anchorMin = button.rect.anchorMax = {0, 0};
    button.rect.pivot = {0, 0};
    button.rect.sizeDelta = {100, 100};
    button.graphic.emplace();
    button.button = Button{};
    auto& updater = owner->AddBehaviour<RunsOnceInUpdate>();
    for (const Case& c : cases) {
        for (bool fromTap : {false, true}) {
            SCOPED_TRACE(std::string(c.wait) + (fromTap ? " from a tap" : " from an update"));
            resumedAt = 0;
            uint64_t startedAt = 0;
            auto start = [&] {
                startedAt = engine().FrameCount();
                engine().StartRoutine(
                    *owner, c.condition ? StampsWhenTrue() : StampsAfterSeconds(c.seconds));
            };
            if (fromTap) {
                // Listeners from earlier rounds hold references to locals that are gone, and would
                // also start a second routine.
                button.button->ClearTapListeners();
                button.button->AddTapListener(start);
                engine().QueueInput({InputEvent::Kind::PointerDown, {50, 50}});
                engine().QueueInput({InputEvent::Kind::PointerUp, {50, 50}});
            } else {
                updater.Arm(start);
            }
            // The slowest case needs three frames, the starting one and two more; the limit keeps
            // a routine that never resumes from looping forever.
            for (int i = 0; i < 4 && resumedAt == 0; ++i) engine().Tick(0.25f);
            // Fails if the tap or the update never ran the starter, which would make the next
            // comparison meaningless.
            ASSERT_NE(startedAt, 0u);
            EXPECT_EQ(resumedAt, startedAt + c.framesLater);
        }
    }
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndInsideTheirCaller) {
    engine().StartRoutine(*owner, Outer());
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner", "after instant inner",
                                             "nested start"}));
    // A step exactly as long as the wait is enough to end it.
    engine().Tick(0.1f);
    EXPECT_EQ(log.back(), "outer end");  // the caller goes on as the nested routine ends
    EXPECT_EQ(engine().Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, ConditionIsCheckedOncePerFrame) {
    bool flag = true;
    engine().StartRoutine(*owner, WaitsFor(&flag));
    EXPECT_TRUE(log.empty());  // even a condition that holds waits for the next frame
    engine().Tick(0.016f);
    EXPECT_EQ(log.back(), "condition met");

    log.clear();
    flag = false;
    engine().StartRoutine(*owner, WaitsFor(&flag));
    engine().Tick(0.016f);
    engine().Tick(0.016f);
    EXPECT_TRUE(log.empty());
    flag = true;
    engine().Tick(0.016f);
    EXPECT_EQ(log.back(), "condition met");
}

TEST_F(RoutineTest, RoutinesEndWithTheirNodeWhenHiddenOrDestroyed) {
    engine().StartRoutine(*owner, Waits(0.1f, "hidden"));
    owner->SetActive(false);
    owner->SetActive(true);
    // The step is longer than the wait, so a routine that was merely paused by hiding would have
    // logged its end here.
    engine().Tick(0.2f);
    EXPECT_EQ(log.back(), "hidden start");

    Node& other = engine().Root()->CreateChild("Other");
    engine().StartRoutine(other, Waits(0.1f, "destroyed"));
    other.Destroy();
    engine().Tick(0.2f);
    EXPECT_EQ(log.back(), "destroyed start");
    EXPECT_EQ(engine().Find("Other"), nullptr);
    EXPECT_EQ(engine().Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, ResumeInStartOrder) {
    engine().StartRoutine(*owner, Waits(0.05f, "first"));
    engine().StartRoutine(*owner, Waits(0.01f, "second"));
    log.clear();
    engine().Tick(0.1f);
    // The second wait is shorter, but both are over within the same frame, so the start order
    // decides and not the due time.
    EXPECT_EQ(log, (std::vector<std::string>{"first end", "second end"}));
}

}  // namespace
