#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/SampleData.h"

class Log;

// The music loop kept in the cache folder once made, so that a later start reads it instead
// of synthesising it again: one file per synthesizer version, holding a small header (the
// version, the sample rate, the channels, the sample count) and the samples. A file that
// does not match in every field and in its length is ignored, and the music made again
// replaces it. A file that matches is streamed as it plays, never held in memory whole.
class MusicCache {
public:
    // `folder` empty: nothing is kept.
    MusicCache(std::string folder, Log* log);

    // The samples kept for this version of the synthesizer, or none.
    SampleData Load() const;
    // Keeps `samples` (written whole or not at all).
    void Store(const std::vector<int16_t>& samples) const;

    std::string File() const;

private:
    std::string _folder;
    Log* _log;
};
