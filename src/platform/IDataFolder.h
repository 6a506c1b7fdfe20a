#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The persistent data folder of the game's record files ("/game.save" and the like).
// Names are plain file names; a name with a path separator or ".." is refused.
class IDataFolder {
public:
    virtual ~IDataFolder() = default;
    virtual bool Exists(const std::string& name) const = 0;
    virtual bool Delete(const std::string& name) = 0;
    virtual std::optional<std::vector<uint8_t>> Read(const std::string& name) const = 0;
    // Replaces the file whole; the old file stays intact when the write fails.
    virtual bool Write(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
    // The full path of a file, for diagnostics.
    virtual std::string PathOf(const std::string& name) const = 0;

    // Whether `name` is a plain file name that cannot leave the folder.
    static bool IsSafeName(const std::string& name);
};
