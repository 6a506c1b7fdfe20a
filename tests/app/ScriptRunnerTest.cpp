// The script runner's own rules: numbers out of range are refused with a reason, time runs in
// an exact number of frames, and a value may be followed by blanks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptRunner.h"
#include "persistence/GameSettings.h"
#include "scenes/GameRuntime.h"
#include "services/Services.h"
#include "support/TestPlatform.h"

namespace {

using ::testing::HasSubstr;
using Setting = GameSettings::Setting;

// Wires a script runner to a game runtime on a test device. The order of the members matters: the
// runtime is built on the device, and the runner on the runtime and both streams, so each must be
// declared after what it refers to.
class ScriptRunnerTest : public ::testing::Test {
protected:
    // RunLine returns an empty string for success and the reason otherwise. A scene is loaded here
    // so that the commands under test have one to run in.
    void SetUp() override { ASSERT_EQ(runner.RunLine("scene Scenes/Test"), ""); }
    GameSettings& settings() { return runtime.services().settings; }
    uint64_t Frames() { return runtime.engine().FrameCount(); }

    TestPlatform device;
    GameRuntime runtime{device.platform};
    std::ostringstream out;
    std::ostringstream err;
    ScriptRunner runner{runtime, out, err};
};

TEST_F(ScriptRunnerTest, NumbersOutOfRangeAreRefusedAndChangeNothing) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // Several values sit just past a limit: 4294967296 is one above the largest seed, and
    // -2147483649 one below the smallest 32-bit signed integer.
    const Case cases[] = {
        {"set Difficulty 99999999999", "setting Difficulty: 99999999999 is out of range"},
        {"set GamesPlayed -2147483649", "setting GamesPlayed: -2147483649 is out of range"},
        {"seed 4294967296", "seed needs a whole number from 0 to 4294967295"},
        {"seed -1", "seed needs a whole number from 0 to 4294967295"},
        {"step 0.000000001", "step needs seconds from 0.001 to 1"},
        {"step 1.5", "step needs seconds from 0.001 to 1"},
        {"tick 36001", "tick needs seconds from 0 to 36000"},
        {"wait-until Nowhere 1e9", "wait-until needs a timeout from 0 to 36000 seconds"},
    };
    // Loading the scene may already have run frames, so the count is compared with this value and
    // not with 0.
    uint64_t framesBefore = Frames();
    for (const Case& c : cases) EXPECT_THAT(runner.RunLine(c.line), HasSubstr(c.reason)) << c.line;
    EXPECT_FALSE(settings().HasValue(Setting::Difficulty));
    EXPECT_FALSE(settings().HasValue(Setting::GamesPlayed));
    // Still the default step, so neither refused step command replaced it.
    EXPECT_FLOAT_EQ(runner.Step(), 1.0f / 60.0f);
    EXPECT_EQ(Frames(), framesBefore);
}

TEST_F(ScriptRunnerTest, TimeRunsInAnExactNumberOfFrames) {
    struct Case {
        const char* step;
        const char* tick;
        uint64_t frames;
    };
    // Frames are the ticked time divided by the step: 2.5 / 0.001 = 2500 and 1 / 0.25 = 4, while a
    // tick of 0 runs none.
    const Case cases[] = {{"0.001", "2.5", 2500}, {"0.25", "1", 4}, {"1", "0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("step ") + c.step + ", tick " + c.tick);
        ASSERT_EQ(runner.RunLine(std::string("step ") + c.step), "");
        uint64_t before = Frames();
        ASSERT_EQ(runner.RunLine(std::string("tick ") + c.tick), "");
        EXPECT_EQ(Frames() - before, c.frames);
    }
    // A wait counts its frames: a float sum of small steps drifts (here by 44 frames).
    ASSERT_EQ(runner.RunLine("step 0.001"), "");
    // No scene called Nowhere turns up, so the wait runs to its timeout: 100 seconds in steps of
    // 0.001 is exactly 100000 frames.
    uint64_t before = Frames();
    EXPECT_THAT(runner.RunLine("wait-until Nowhere 100"), HasSubstr("not ready after"));
    EXPECT_EQ(Frames() - before, 100000u);
}

TEST_F(ScriptRunnerTest, BlanksAfterAValueAreIgnored) {
    // The order matters: the expect lines read what the set lines before them stored.
    for (const char* line : {"set Difficulty 2 ", "set Language es \t",
                             "expect settings.Difficulty 2  ", "expect settings.Language es\t"}) {
        EXPECT_EQ(runner.RunLine(line), "") << line;
    }
    EXPECT_EQ(settings().GetValueInt(Setting::Difficulty), 2);
    // An exact comparison, which a stored tab or space would fail.
    EXPECT_EQ(settings().GetValueString(Setting::Language), "es");
}

TEST_F(ScriptRunnerTest, TextThatIsNotUtf8IsShownWithReplacementCharacters) {
    // The bytes FF and FE never occur in UTF-8. Each one turns into U+FFFD, which is EF BF BD when
    // encoded, so the dump shows that sequence twice.
    ASSERT_EQ(runner.RunLine("set Language \xff\xfe"), "");
    EXPECT_EQ(runner.RunLine("dump"), "");
    EXPECT_THAT(out.str(), HasSubstr("\"Language\":\"\xEF\xBF\xBD\xEF\xBF\xBD\""));
    EXPECT_THAT(runner.RunLine("expect settings.Language es"),
                HasSubstr("expect settings.Language: got \"\xEF\xBF\xBD"));
}

TEST_F(ScriptRunnerTest, AQuitEndsTheScriptAndFailsItWhenCommandsWouldBeLeftUnrun) {
    struct Case {
        const char* script;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"scene Scenes/Test\nback\n# done\n\n", 0, ""},
        {"scene Scenes/Test\nback\nexpect scene Scenes/Test\ntick 1\n", 1,
         "quit.txt:2: the game quit here; 2 later command(s) cannot run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Each case needs its own runtime, since a quit leaves it without a scene. These names
        // hide the fixture's members on purpose of that.
        TestPlatform device;
        GameRuntime runtime{device.platform};
        std::ostringstream out, err;
        ScriptRunner script{runtime, out, err};
        std::istringstream in(c.script);
        EXPECT_EQ(script.Run(in, "quit.txt"), c.status);
        EXPECT_EQ(err.str(), c.status ? std::string(c.message) + "\n" : "");
        EXPECT_TRUE(runtime.engine().SceneName().empty());
    }
}

TEST_F(ScriptRunnerTest, ASceneChangeToNoSceneFailsTheLineThatCausedIt) {
    runner.RegisterCommand("leave", [this](const std::vector<std::string>&) {
        runtime.engine().LoadScene("Scenes/Nowhere");
        return std::string();
    });
    std::istringstream in("leave\ntick 0.1\ntick 0.1\n");
    EXPECT_EQ(runner.Run(in, "leave.txt"), 1);
    const std::string report = err.str();
    // Cuts the report after its first newline, so this line is compared exactly and the rest is
    // searched separately.
    EXPECT_EQ(report.substr(0, report.find('\n') + 1),
              "leave.txt:2: the game asked for the scene Scenes/Nowhere, which does not exist\n");
    // The message goes on with the command of the line and the state it met.
    EXPECT_NE(report.find("\n  command: tick 0.1\n  state: {"), std::string::npos) << report;
    EXPECT_NE(report.find("\"scene\":\"Scenes/Test\""), std::string::npos) << report;
    EXPECT_EQ(runtime.engine().SceneName(), "Scenes/Test") << "the player stays where they were";
}

}  // namespace
