#pragma once

#include <optional>
#include <string>

class Log;

// How the player left the window: its size and position as a window (kept while it is full
// screen or maximised, so leaving those goes back to it) and whether it was full screen or
// maximised. Kept in a small file of its own in the settings folder, apart from the settings,
// so a broken file can cost nothing but the window's place.
struct WindowState {
    static constexpr const char* kFileName = "window.json";
    // Sizes outside these bounds are not a window anyone left behind.
    static constexpr int kMinimumSide = 100;
    static constexpr int kMaximumSide = 20000;
    static constexpr int kMaximumCoordinate = 100000;

    std::optional<int> width;  // both or neither
    std::optional<int> height;
    std::optional<int> x;  // both or neither
    std::optional<int> y;
    bool fullscreen = false;
    bool maximized = false;

    bool HasSize() const { return width && height; }
    bool HasPosition() const { return x && y; }

    // Reads the file at `path`: nothing there is the default without a word; a file that
    // cannot be read or parsed is the default with one warning; a value that is missing, of
    // the wrong type or out of range is left out (with a warning) and the others are kept.
    static WindowState Read(const std::string& path, Log& log);
    // The state as the file's JSON text.
    std::string ToJson() const;
    // Writes the file safely (a crash leaves the old one); false, with a warning, on failure.
    bool Write(const std::string& path, Log& log) const;
};
