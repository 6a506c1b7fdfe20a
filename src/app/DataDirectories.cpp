/*
 * Works out the per-user folders from the environment. Each public folder function asks Base for
 * an XDG variable or its fallback under the home folder, then appends the game's own name. Paths
 * are only computed; no folder is created or checked for existence.
 */
#include "app/DataDirectories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {
// An unset variable (null) and an empty one both fail this test, so callers need no check of their
// own.
bool Absolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::optional<std::string> Base(const char* xdgVariable, const char* homeFallback) {
    const char* xdg = std::getenv(xdgVariable);
    if (Absolute(xdg)) return std::string(xdg);  // the XDG rules ignore relative paths
    std::optional<std::string> home = DataDirectories::HomeDir();
    if (!home) return std::nullopt;
    return *home + homeFallback;
}
}  // namespace

std::optional<std::string> DataDirectories::HomeDir() {
    const char* home = std::getenv("HOME");
    if (Absolute(home)) return std::string(home);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it knows no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // The strings of the entry point into buffer, so the path is copied out before returning. A
    // home of just "/" is passed over.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && Absolute(found->pw_dir) && found->pw_dir[1] != '\0') {
        return std::string(found->pw_dir);
    }
    return std::nullopt;
}

std::optional<std::string> DataDirectories::ConfigDir() {
    std::optional<std::string> base = Base("XDG_CONFIG_HOME", "/.config");
    if (!base) return std::nullopt;
    return *base + "/crewroll";
}

std::optional<std::string> DataDirectories::DataDir() {
    std::optional<std::string> base = Base("XDG_DATA_HOME", "/.local/share");
    if (!base) return std::nullopt;
    return *base + "/crewroll";
}

std::optional<std::string> DataDirectories::CacheDir() {
    std::optional<std::string> base = Base("XDG_CACHE_HOME", "/.cache");
    if (!base) return std::nullopt;
    return *base + "/crewroll";
}
