#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Routine.h"
#include "support/GameHarness.h"

namespace {

class RoutineTest : public GameHarness {
protected:
    void SetUp() override {
        engine().RegisterScene("Blank", [](Engine&) { return std::make_unique<Node>("Root"); });
        LoadScene("Blank");
        owner = &engine().Root()->CreateChild("Owner");
    }

    Routine Waits(float seconds, std::string tag) {
        log.push_back(tag + " start");
        co_await WaitSeconds{seconds};
        log.push_back(tag + " end");
    }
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
    Routine WaitsFor(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("condition met");
    }

    Node* owner = nullptr;
    std::vector<std::string> log;
};

TEST_F(RoutineTest, RunsAtOnceUntilItsFirstWaitAndResumesWhenTheTimeHasPassed) {
    engine().StartRoutine(*owner, Waits(0.05f, "a"));
    EXPECT_EQ(log, (std::vector<std::string>{"a start"}));
    engine().Tick(0.02f);
    engine().Tick(0.02f);
    EXPECT_EQ(log.size(), 1u);
    engine().Tick(0.02f);
    EXPECT_EQ(log.back(), "a end");
}

TEST_F(RoutineTest, ZeroWaitResumesAtTheNextFrameNotInTheSameOne) {
    engine().StartRoutine(*owner, Waits(0.0f, "z"));
    EXPECT_EQ(log.size(), 1u);
    engine().Tick(0.016f);
    EXPECT_EQ(log.back(), "z end");
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndInsideTheirCaller) {
    engine().StartRoutine(*owner, Outer());
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner", "after instant inner",
                                             "nested start"}));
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
    EXPECT_EQ(log, (std::vector<std::string>{"first end", "second end"}));
}

}  // namespace
