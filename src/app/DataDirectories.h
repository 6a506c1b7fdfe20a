#pragma once

#include <optional>
#include <string>

// The folders of the settings and the records, after the XDG base directories:
// $XDG_CONFIG_HOME/crewroll (default ~/.config/crewroll) and $XDG_DATA_HOME/crewroll
// (default ~/.local/share/crewroll). The home folder is $HOME, else the user's entry in the
// password database; a relative path is never used, so nothing lands in the current folder.
// Nothing when no home folder is known.
namespace DataDirectories {
std::optional<std::string> ConfigDir();
std::optional<std::string> DataDir();
// What can be made again and is only kept to start faster: $XDG_CACHE_HOME/crewroll
// (default ~/.cache/crewroll).
std::optional<std::string> CacheDir();
// The user's home folder as above; nothing when there is none.
std::optional<std::string> HomeDir();
}  // namespace DataDirectories
