#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/AppPlatform.h"
#include "app/DataDirectories.h"
#include "platform/NullAudioOutput.h"

namespace {

namespace fs = std::filesystem;

const char* const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};

// Unsets the home and XDG variables for one test and puts them back after it.
class NoHomeVariables {
public:
    NoHomeVariables() {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            _saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~NoHomeVariables() {
        for (const auto& [name, value] : _saved) {
            if (value) ::setenv(name, value->c_str(), 1);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> _saved;
};

TEST(DataDirectories, WithoutTheVariablesTheHomeIsThePasswordEntrys) {
    const passwd* entry = ::getpwuid(::getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') {
        GTEST_SKIP() << "this user has no home in the password database";
    }
    const std::string home = entry->pw_dir;
    NoHomeVariables unset;
    EXPECT_EQ(DataDirectories::ConfigDir(), home + "/.config/crewroll");
    EXPECT_EQ(DataDirectories::DataDir(), home + "/.local/share/crewroll");
    // Relative folders are never used: they would put the files in the current folder.
    ::setenv("HOME", ".", 1);
    ::setenv("XDG_DATA_HOME", "data", 1);
    EXPECT_EQ(DataDirectories::DataDir(), home + "/.local/share/crewroll");
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(DataDirectories::DataDir(), "/xdg/data/crewroll");
}

// A user without a home anywhere gets no folder, and the program keeps its settings and
// records in memory with one message, writing nothing to the current folder. The user is
// made up, so this runs as root in a child process.
TEST(DataDirectories, WithNoHomeAnywhereNothingIsStored) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can become a user without a home";
    uid_t nobody = 54321;
    while (::getpwuid(nobody) != nullptr) ++nobody;
    const fs::path cwd =
        fs::temp_directory_path() / ("crewroll-nohome-" + std::to_string(::getpid()));
    fs::remove_all(cwd);
    fs::create_directories(cwd);
    fs::permissions(cwd, fs::perms::all);  // writable by that user, so a stray write shows

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        NoHomeVariables unset;
        if (::chdir(cwd.c_str()) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(10);
        if (DataDirectories::ConfigDir() || DataDirectories::DataDir()) ::_exit(11);
        Log::Global().SetCapture(true);
        Log::Global().SetStderrThreshold(static_cast<Log::Level>(100));
        {
            AppPlatform device(AppOptions{}, std::make_unique<NullAudioOutput>());
            Platform& platform = device.platform();
            platform.preferences.SetInt("MusicActive", 0);
            platform.preferences.Flush();
            if (platform.preferences.GetInt("MusicActive", 1) != 0) ::_exit(12);
            if (!platform.dataFolder.Write("/game.save", {1, 2, 3})) ::_exit(13);
            if (!platform.dataFolder.Read("/game.save")) ::_exit(14);
        }
        int messages = 0;
        for (const std::string& line : Log::Global().Captured())
            messages += line.starts_with("No home folder is known") ? 1 : 0;
        ::_exit(messages == 1 ? 0 : 15);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::is_empty(cwd)) << "something was written to the current folder";
    fs::remove_all(cwd);
}

}  // namespace
