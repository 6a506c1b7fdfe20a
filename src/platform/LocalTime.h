#pragma once

#include <ctime>
#include <string>

// The wall clock's local time now, written with strftime's `format` (for file names and
// diagnostics; the game's own time is frame time).
inline std::string FormatLocalTime(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    const size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}
