#pragma once

#include <cstddef>
#include <string>

#include "platform/MemoryPreferences.h"

class Log;

// The preferences store of the desktop: a JSON object in a file of the config folder. It is
// read once when made and written whole and atomically (temporary file, then rename) at every
// flush. The player's settings are never written over unread: when the file exists but cannot
// be read, this run's settings are kept in memory only (said once) and the file is left as it
// is; a file that does not parse is moved aside to a name with ".broken" and the time before
// the first new one is written.
class JsonFilePreferences : public MemoryPreferences {
public:
    // A settings file is a few hundred bytes; a larger one than this is not read.
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;

    JsonFilePreferences(std::string path, Log& log);
    void Flush() override;
    const std::string& Path() const { return _path; }
    // Whether flushes reach the file.
    bool Persistent() const { return _file != FileState::Unreadable; }
    // Where the file that did not parse was moved; empty until it is.
    const std::string& BrokenCopy() const { return _brokenCopy; }

private:
    enum class FileState { Sound, Broken, Unreadable };

    void Load();
    // Moves the broken file aside; false (and the store kept in memory) when it cannot be.
    bool MoveBrokenFileAside();

    std::string _path;
    Log& _log;
    FileState _file = FileState::Sound;
    std::string _brokenCopy;
};
