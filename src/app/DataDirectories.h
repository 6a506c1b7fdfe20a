#pragma once

#include <string>

// The folders of the settings and the records, after the XDG base directories:
// $XDG_CONFIG_HOME/crewroll (default ~/.config/crewroll) and $XDG_DATA_HOME/crewroll
// (default ~/.local/share/crewroll).
namespace DataDirectories {
std::string ConfigDir();
std::string DataDir();
}  // namespace DataDirectories
