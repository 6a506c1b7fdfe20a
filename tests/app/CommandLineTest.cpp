/*
 * Checks how CommandLine::Parse turns arguments into options for a run, or into a message and exit
 * code that stop it. Each test builds its arguments through ParseArgs and looks first at whether
 * the outcome proceeds, then at the options or at the code and message. Tests that go on to read
 * options assert the outcome first, since the values mean little after a refusal.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

struct Parsed {
    CommandLine::Outcome outcome;
    AppOptions options;
};

// Puts a program name in front, as a real argv has one, so ParseArgs({"--help"}) passes a count of
// 2. Options start fresh on each call, so nothing carries over between calls in one test.
Parsed ParseArgs(std::initializer_list<const char*> args) {
    std::vector<const char*> argv{"crewroll"};
    argv.insert(argv.end(), args.begin(), args.end());
    Parsed parsed;
    parsed.outcome = CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), parsed.options);
    return parsed;
}

TEST(CommandLineTest, HelpListsEveryDesktopOption) {
    Parsed parsed = ParseArgs({"--help"});
    EXPECT_FALSE(parsed.outcome.proceed);
    EXPECT_EQ(parsed.outcome.exitCode, 0);
    for (const char* option : {"--version", "--windowed", "--fullscreen", "--mute", "--lang",
                               "--resources", "--validate-data", "--script", "Ctrl+Z", "F11"}) {
        // The list also holds two keys, Ctrl+Z and F11, which the help has to mention beside the
        // options.
        EXPECT_NE(parsed.outcome.message.find(option), std::string::npos) << option;
    }
}

TEST(CommandLineTest, VersionStopsWithTheVersion) {
    Parsed parsed = ParseArgs({"--version"});
    EXPECT_FALSE(parsed.outcome.proceed);
    EXPECT_EQ(parsed.outcome.exitCode, 0);
    // Compared whole, so even a trailing newline in the message would fail.
    EXPECT_EQ(parsed.outcome.message, std::string("crewroll ") + CREWROLL_VERSION);
}

TEST(CommandLineTest, WindowAndSoundOptionsForThisRun) {
    Parsed windowed = ParseArgs({"--windowed", "--mute"});
    ASSERT_TRUE(windowed.outcome.proceed);
    EXPECT_FALSE(windowed.options.fullscreen);
    EXPECT_TRUE(windowed.options.mute);

    Parsed fullscreen = ParseArgs({"--fullscreen"});
    ASSERT_TRUE(fullscreen.outcome.proceed);
    EXPECT_TRUE(fullscreen.options.fullscreen);
    EXPECT_FALSE(fullscreen.options.mute);

    // Each flag is accepted alone; together they contradict each other and the run is refused.
    Parsed both = ParseArgs({"--windowed", "--fullscreen"});
    EXPECT_FALSE(both.outcome.proceed);
    EXPECT_NE(both.outcome.exitCode, 0);
}

TEST(CommandLineTest, AutoplayJobsDefaultToEveryCoreAndTakeOnlyACount) {
    Parsed unset = ParseArgs({"--autoplay", "5"});
    ASSERT_TRUE(unset.outcome.proceed);
    // 0 means that no count was given, which is why an explicit "0" is among the refused values
    // below.
    EXPECT_EQ(unset.options.jobs, 0);
    Parsed two = ParseArgs({"--autoplay", "5", "--jobs", "2"});
    ASSERT_TRUE(two.outcome.proceed);
    EXPECT_EQ(two.options.jobs, 2);
    for (const char* jobs : {"0", "-3", "many"}) {
        Parsed parsed = ParseArgs({"--autoplay", "5", "--jobs", jobs});
        EXPECT_FALSE(parsed.outcome.proceed) << jobs;
        EXPECT_NE(parsed.outcome.exitCode, 0) << jobs;
    }
}

TEST(CommandLineTest, LangTakesOnlyAShippedCode) {
    for (const char* code : {"en", "es", "cat"}) {
        Parsed parsed = ParseArgs({"--lang", code});
        ASSERT_TRUE(parsed.outcome.proceed) << code;
        EXPECT_EQ(parsed.options.language, code);
    }
    // Unknown codes and anything that looks like a path are refused before any file is read.
    for (const char* code : {"de", "EN", "../en", "/etc/passwd", "en.txt"}) {
        // "EN" shows that case matters, and "en.txt" that a valid code at the start is not enough.
        Parsed parsed = ParseArgs({"--lang", code});
        EXPECT_FALSE(parsed.outcome.proceed) << code;
        EXPECT_EQ(parsed.outcome.exitCode, 2) << code;
        EXPECT_NE(parsed.outcome.message.find("is not a language the game ships (en, es, cat)"),
                  std::string::npos)
            << parsed.outcome.message;
    }
}

}  // namespace
