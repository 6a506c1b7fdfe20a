/*
 * Checks how WindowState is written to a file and read back, including files that are broken,
 * oversized or not files at all. Each test gets a temporary folder with a settings file next to
 * the window's own, and a log that captures messages. Reading always yields a usable state: what
 * cannot be accepted falls back to its default, with a message about the window in the log. The
 * settings file is compared at the end of each test, or of each case, to show that it stayed the
 * same.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/WindowState.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;

// A settings folder of its own for each test, with the player's settings file beside the
// window's, so a test can see that the settings are never touched.
class WindowStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep parallel runs and the tests of one run
        // out of each other's folders.
        folder = fs::temp_directory_path() /
                 ("crewroll-window-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteFile("settings.json", kSettings);
        log.SetCapture(true);
        // Diagnostics below an error stay off the terminal; the tests read them from the capture.
        log.SetStderrThreshold(Log::Level::Error);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Binary mode and a std::string carry any bytes through unchanged, zero bytes included.
    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string ReadFile(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string Path() const { return (folder / WindowState::kFileName).string(); }

    // Compared as raw text, so even rewriting the same settings with other spacing would show.
    static constexpr const char* kSettings = R"({"Language": "cat", "MusicVolume": 0.25})";
    fs::path folder;
    Log log;
};

TEST_F(WindowStateTest, WhatIsWrittenIsReadBackAndNoFileIsTheDefaultSilently) {
    WindowState fresh = WindowState::Read(Path(), log);
    EXPECT_FALSE(fresh.HasSize());
    EXPECT_FALSE(fresh.HasPosition());
    EXPECT_FALSE(fresh.fullscreen);
    EXPECT_TRUE(log.Captured().empty()) << "a first run has nothing to complain about";

    WindowState left;
    left.width = 1280;
    left.height = 720;
    left.x = -1500;  // a screen left of the main one
    left.y = 40;
    left.fullscreen = true;
    ASSERT_TRUE(left.Write(Path(), log));
    WindowState back = WindowState::Read(Path(), log);
    EXPECT_EQ(back.width, 1280);
    EXPECT_EQ(back.height, 720);
    EXPECT_EQ(back.x, -1500);
    EXPECT_EQ(back.y, 40);
    EXPECT_TRUE(back.fullscreen);
    // Not set before writing, so it must come back as false and not pick up the fullscreen flag.
    EXPECT_FALSE(back.maximized);
    EXPECT_TRUE(log.Captured().empty());
    EXPECT_EQ(ReadFile("settings.json"), kSettings);
}

TEST_F(WindowStateTest, BrokenValuesFallBackOneByOneAndTheSettingsStayUntouched) {
    struct Case {
        const char* what;
        // A std::string because the binary case begins with a zero byte: as a C string it would
        // end there and repeat the empty case.
        std::string text;
        bool hasSize;
        bool hasPosition;
        bool fullscreen;
    };
    // Width and height stand or fall together, and so do x and y, while the flag is judged alone.
    // A width of 5 also drops the height of 600 but keeps the position 10, 10; a width given as
    // text drops the size and leaves fullscreen true.
    const Case cases[] = {
        {"not JSON", "{\"width\": 800, ", false, false, false},
        {"binary junk", std::string("\x00\xff\x01", 3), false, false, false},
        {"an array", "[800, 600]", false, false, false},
        {"empty", "", false, false, false},
        {"a size too small", R"({"width": 5, "height": 600, "x": 10, "y": 10})", false, true,
         false},
        {"a size too large", R"({"width": 800, "height": 99999999999})", false, false, false},
        {"a text for a number", R"({"width": "800", "height": 600, "fullscreen": true})", false,
         false, true},
        {"half a position", R"({"width": 800, "height": 600, "x": 10})", true, false, false},
        {"a position far away", R"({"width": 800, "height": 600, "x": 1e9, "y": 10})", true, false,
         false},
        {"a fraction", R"({"width": 800.5, "height": 600})", false, false, false},
        {"a text for the flag", R"({"width": 800, "height": 600, "fullscreen": "yes"})", true,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so a message left by the one before cannot satisfy the check
        // below.
        log.ClearCaptured();
        WriteFile(WindowState::kFileName, c.text);
        WindowState state = WindowState::Read(Path(), log);
        EXPECT_EQ(state.HasSize(), c.hasSize);
        EXPECT_EQ(state.HasPosition(), c.hasPosition);
        EXPECT_EQ(state.fullscreen, c.fullscreen);
        EXPECT_TRUE(log.HasCaptured("window")) << "one diagnostic says what was dropped";
        EXPECT_EQ(ReadFile("settings.json"), kSettings);
    }
}

TEST_F(WindowStateTest, AFolderOrAHugeFileInItsPlaceIsRefusedAndWritingStillWorksNextToIt) {
    // Puts a folder where the file belongs: reading has to fall back with a message, and writing
    // has to fail.
    fs::create_directories(folder / WindowState::kFileName);
    EXPECT_FALSE(WindowState::Read(Path(), log).HasSize());
    EXPECT_TRUE(log.HasCaptured("window"));
    WindowState state;
    state.width = state.height = 600;
    EXPECT_FALSE(state.Write(Path(), log)) << "a folder is never replaced";
    // The folder must go before a file can be made under the same name.
    fs::remove_all(folder / WindowState::kFileName);

    log.ClearCaptured();
    // Valid JSON with an acceptable size of 800 by 600, so only its length of over 100000 bytes
    // can be the reason for refusing it.
    WriteFile(WindowState::kFileName,
              "{\"width\": 800, \"height\": 600, \"pad\": \"" + std::string(100000, 'x') + "\"}");
    EXPECT_FALSE(WindowState::Read(Path(), log).HasSize());
    EXPECT_TRUE(log.HasCaptured("window"));

    // A settings folder that does not exist yet is made.
    const std::string nested = (folder / "new" / WindowState::kFileName).string();
    ASSERT_TRUE(state.Write(nested, log));
    // Reading back the 600 set above shows that the file arrived in the new folder with its
    // contents.
    EXPECT_EQ(WindowState::Read(nested, log).width, 600);
    EXPECT_EQ(ReadFile("settings.json"), kSettings);
}

}  // namespace
