#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The persistent data folder of the game's record files ("/game.save" and the like).
// Names are plain file names; a name with a path separator or ".." is refused.
class IDataFolder {
public:
    // The game's records are a few kilobytes (a saved game about ten); a file far larger is
    // none of them, and is refused before it is read.
    static constexpr size_t kMaxFileBytes = 4u << 20;

    virtual ~IDataFolder() = default;
    virtual bool Exists(const std::string& name) const = 0;
    virtual bool Delete(const std::string& name) = 0;
    // The whole file; nothing when it is missing, cannot be read or holds more than
    // kMaxFileBytes (refused before it is read), with the reason in `error` when given.
    virtual std::optional<std::vector<uint8_t>> Read(const std::string& name,
                                                     std::string* error = nullptr) const = 0;
    // Replaces the file whole; the old file stays intact when the write fails.
    virtual bool Write(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
    // The full path of a file, for diagnostics.
    virtual std::string PathOf(const std::string& name) const = 0;

    // Whether `name` is a plain file name that cannot leave the folder.
    static bool IsSafeName(const std::string& name);
};
