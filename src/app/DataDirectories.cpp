#include "app/DataDirectories.h"

#include <cstdlib>

namespace {
std::string Base(const char* xdgVariable, const char* homeFallback) {
    const char* xdg = std::getenv(xdgVariable);
    if (xdg && xdg[0] == '/') return xdg;  // the XDG rules ignore relative paths
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : ".") + homeFallback;
}
}  // namespace

std::string DataDirectories::ConfigDir() { return Base("XDG_CONFIG_HOME", "/.config") + "/crewroll"; }

std::string DataDirectories::DataDir() {
    return Base("XDG_DATA_HOME", "/.local/share") + "/crewroll";
}
