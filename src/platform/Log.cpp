/*
 * Hands each message to standard error, the sink and the captured lines, in that order; the level
 * prefix appears on standard error alone.
 */
#include "platform/Log.h"

#include <cstdio>

namespace {
const char* LevelName(Log::Level level) {
    switch (level) {
        case Log::Level::Debug:
            return "debug";
        case Log::Level::Info:
            return "info";
        case Log::Level::Warning:
            return "warning";
        case Log::Level::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(Level level, std::string_view message) {
    std::string line(message);
    // With the threshold at Warning (2), an Info line (1) is not printed but still reaches the
    // sink and the capture.
    if (level >= _threshold) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
    }
    if (_sink) _sink(line);
    if (_capture) _captured.push_back(line);
}

bool Log::HasCaptured(std::string_view fragment) const {
    for (const auto& l : _captured) {
        if (l.find(fragment) != std::string::npos) return true;
    }
    return false;
}

Log& Log::Global() {
    static Log log;
    return log;
}
