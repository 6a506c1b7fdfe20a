/*
 * Converts a window's placement to and from JSON text, treating the file as input that may be
 * damaged. Reading narrows in stages: a file that fails a check yields the defaults, while in a
 * parsed object each value is judged alone. The helpers append complaints to one shared string, so
 * that several bad values give a single warning. Writing leaves out unset pairs, which reading
 * takes as absent without complaint.
 */
#include "app/WindowState.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/Log.h"

namespace {
// A larger file is not one this program wrote.
constexpr size_t kMaxFileBytes = 4096;

void Note(std::string& problems, const std::string& problem) {
    problems += (problems.empty() ? "" : ", ") + problem;
}

// An absent key is no problem, but a wrong type or a value outside the inclusive bounds is noted
// with its text: a width of 99 gives "width 99". A number written as 800.0 is a float and is
// refused too. The range is tested before narrowing to int, so 4294967396 is rejected instead of
// becoming 100.
std::optional<int> IntIn(const nlohmann::json& doc, const char* key, int low, int high,
                         std::string& problems) {
    auto it = doc.find(key);
    if (it == doc.end()) return std::nullopt;
    if (it->is_number_integer()) {
        const auto value = it->get<int64_t>();
        if (value >= low && value <= high) return static_cast<int>(value);
    }
    Note(problems, key + (" " + it->dump()));
    return std::nullopt;
}

bool BoolOr(const nlohmann::json& doc, const char* key, std::string& problems) {
    auto it = doc.find(key);
    if (it == doc.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    Note(problems, key + (" " + it->dump()));
    return false;
}
}  // namespace

WindowState WindowState::Read(const std::string& path, Log& log) {
    WindowState state;
    std::string error;
    if (std::string refused = AtomicFile::NotRegularReason(path); !refused.empty()) {
        log.Warning("The window's place is not read from " + path + ": " + refused +
                    "; the window opens as new");
        return state;
    }
    std::optional<std::string> text = AtomicFile::ReadText(path, kMaxFileBytes, &error);
    if (!text) {
        std::error_code ec;
        // No file yet: the first run, nothing to say.
        if (!error.empty() && std::filesystem::exists(path, ec)) {
            log.Warning("The window's place cannot be read from " + path + " (" + error +
                        "); the window opens as new");
        }
        return state;
    }
    // With exceptions turned off, malformed text gives a discarded value, which the next test
    // catches.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log.Warning("The window's place in " + path +
                    " is not a JSON object; the window opens as new");
        return state;
    }
    std::string problems;
    state.width = IntIn(doc, "width", kMinimumSide, kMaximumSide, problems);
    state.height = IntIn(doc, "height", kMinimumSide, kMaximumSide, problems);
    // One bad half costs the pair: width 800 with height 50 notes "height 50, a width or a height
    // alone", and both are then cleared.
    if (state.width.has_value() != state.height.has_value())
        Note(problems, "a width or a height alone");
    if (!state.width || !state.height) state.width = state.height = std::nullopt;
    state.x = IntIn(doc, "x", -kMaximumCoordinate, kMaximumCoordinate, problems);
    state.y = IntIn(doc, "y", -kMaximumCoordinate, kMaximumCoordinate, problems);
    if (state.x.has_value() != state.y.has_value()) Note(problems, "an x or a y alone");
    if (!state.x || !state.y) state.x = state.y = std::nullopt;
    state.fullscreen = BoolOr(doc, "fullscreen", problems);
    state.maximized = BoolOr(doc, "maximized", problems);
    if (!problems.empty()) {
        log.Warning("The window's place in " + path + " has values that cannot be used (" +
                    problems + "); those are left at their defaults");
    }
    return state;
}

std::string WindowState::ToJson() const {
    nlohmann::json doc = nlohmann::json::object();
    if (HasSize()) {
        doc["width"] = *width;
        doc["height"] = *height;
    }
    if (HasPosition()) {
        doc["x"] = *x;
        doc["y"] = *y;
    }
    doc["fullscreen"] = fullscreen;
    doc["maximized"] = maximized;
    return doc.dump(2) + "\n";
}

// A bare file name has an empty parent, so no folder is made for it. If making the folder fails,
// the write is not tried and the error is still empty, hence the fallback text.
bool WindowState::Write(const std::string& path, Log& log) const {
    std::string error;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if ((folder.empty() || AtomicFile::EnsureDirectory(folder)) &&
        AtomicFile::WriteText(path, ToJson(), &error)) {
        return true;
    }
    if (error.empty()) error = "its folder cannot be made";
    log.Warning("The window's place cannot be saved to " + path + ": " + error);
    return false;
}
