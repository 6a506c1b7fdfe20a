#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The debug log: every diagnostic of the game goes here. Lines at or above the threshold go
// to standard error; the optional text sink (supplied by the debug menu) and test captures
// receive every line.
class Log {
public:
    enum class Level : int32_t { Debug, Info, Warning, Error };

    void Write(Level level, std::string_view message);
    void Debug(std::string_view m) { Write(Level::Debug, m); }
    void Info(std::string_view m) { Write(Level::Info, m); }
    void Warning(std::string_view m) { Write(Level::Warning, m); }
    void Error(std::string_view m) { Write(Level::Error, m); }

    void SetStderrThreshold(Level level) { _threshold = level; }
    // The optional text sink for service diagnostics; pass an empty function to remove it.
    void SetTextSink(std::function<void(const std::string&)> sink) { _sink = std::move(sink); }
    // Keeps every line in memory (for tests).
    void SetCapture(bool capture) { _capture = capture; }
    const std::vector<std::string>& Captured() const { return _captured; }
    void ClearCaptured() { _captured.clear(); }
    bool HasCaptured(std::string_view fragment) const;

    // The log of the running program; tests and the app may replace what it writes to.
    static Log& Global();

private:
    Level _threshold = Level::Warning;
    std::function<void(const std::string&)> _sink;
    bool _capture = false;
    std::vector<std::string> _captured;
};
