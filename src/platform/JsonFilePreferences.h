#pragma once

#include <cstddef>
#include <string>

#include "platform/MemoryPreferences.h"

class Log;

// The preferences store of the desktop: a JSON object in a file of the config folder. It is
// read once when made and written whole and atomically (temporary file, then rename) at every
// flush. A missing or broken file starts empty, with a diagnostic.
class JsonFilePreferences : public MemoryPreferences {
public:
    // A settings file is a few hundred bytes; a larger one than this is not read.
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;

    JsonFilePreferences(std::string path, Log& log);
    void Flush() override;
    const std::string& Path() const { return _path; }

private:
    void Load();
    std::string _path;
    Log& _log;
};
