// Writing the settings file never throws: text that is not valid UTF-8 is stored with
// replacement characters and the other settings are kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/JsonFilePreferences.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;

TEST(JsonFilePreferencesWrite, TextThatIsNotUtf8IsReplacedAndTheRestKept) {
    fs::path dir = fs::temp_directory_path() /
                   ("crewroll-prefs-utf8-" +
                    std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string file = (dir / "settings.json").string();
    Log log;
    log.SetCapture(true);
    log.SetStderrThreshold(Log::Level::Error);
    {
        JsonFilePreferences prefs(file, log);
        prefs.SetInt("MusicActive", 0);
        prefs.SetString("Language", "es\xff\xfe");
        EXPECT_NO_THROW(prefs.Flush());
        EXPECT_TRUE(log.HasCaptured("Setting Language is not valid UTF-8 text"));
    }
    JsonFilePreferences reloaded(file, log);
    EXPECT_EQ(reloaded.GetInt("MusicActive", 1), 0);
    EXPECT_EQ(reloaded.GetString("Language"), "es\xEF\xBF\xBD\xEF\xBF\xBD");
    fs::remove_all(dir);
}

}  // namespace
