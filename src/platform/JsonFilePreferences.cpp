/*
 * Keeps integer and text settings in memory, filled from a JSON file once by the constructor and
 * written back whole by Flush. Load leaves behind a file state that decides what Flush may do:
 * Sound writes, Broken first renames the old file and then writes, Unreadable skips the file. A
 * failed rename turns Broken into Unreadable, so later flushes do not try it again.
 */
#include "platform/JsonFilePreferences.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/LocalTime.h"
#include "platform/Log.h"

JsonFilePreferences::JsonFilePreferences(std::string path, Log& log)
    : _path(std::move(path)), _log(log) {
    Load();
}

void JsonFilePreferences::Load() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Anything at the path counts, a dangling link too: only a path with nothing there is a
    // first start.
    if (!fs::exists(fs::symlink_status(_path, ec))) return;
    std::string error;
    auto text = AtomicFile::ReadText(_path, kMaxFileBytes, &error);
    if (!text) {
        _file = FileState::Unreadable;
        _log.Warning("Settings file " + _path + " cannot be read (" + error +
                     "); it is left as it is, and the settings of this run are kept in memory "
                     "only");
        return;
    }
    // With exceptions turned off by the last argument, bad text gives a discarded value instead of
    // a throw. Valid JSON that is not an object, such as [1], counts as broken too.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        _file = FileState::Broken;
        _log.Warning("Settings file " + _path +
                     " is broken; starting from the defaults, and it is moved aside before "
                     "settings are written");
        return;
    }
    for (auto& [key, value] : doc.items()) {
        if (value.is_number_integer()) {
            auto v = value.get<int64_t>();
            if (v < INT32_MIN || v > INT32_MAX) {
                _log.Warning("Setting " + key + " is out of range; ignored");
                continue;
            }
            _values[key] = static_cast<int32_t>(v);
        } else if (value.is_string()) {
            _values[key] = value.get<std::string>();
        } else {
            _log.Warning("Setting " + key + " has an unknown kind of value; ignored");
        }
    }
}

bool JsonFilePreferences::MoveBrokenFileAside() {
    const std::string base = _path + ".broken-" + FormatLocalTime("%Y%m%d-%H%M%S");
    std::string copy = base;
    std::error_code ec;
    // Two moves within one second would get the same name, and rename replaces an existing target.
    // So "-1", "-2" and so on are tried until nothing, not even a dangling link, has the name.
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(copy, ec)); ++n) {
        copy = base + "-" + std::to_string(n);
    }
    if (::rename(_path.c_str(), copy.c_str()) != 0) {
        _file = FileState::Unreadable;
        _log.Error("Settings file " + _path + " is broken and cannot be moved aside (" +
                   std::strerror(errno) +
                   "); it is left as it is, and the settings of this run are kept in memory only");
        return false;
    }
    _brokenCopy = copy;
    // The path is free now, so this flush and later ones write straight to it.
    _file = FileState::Sound;
    _log.Warning("Settings file " + _path + " was broken; it is kept as " + copy +
                 " and new settings are written");
    return true;
}

void JsonFilePreferences::Flush() {
    MemoryPreferences::Flush();
    if (_file == FileState::Unreadable) return;  // said once, when it was found
    if (_file == FileState::Broken && !MoveBrokenFileAside()) return;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : _values) {
        if (auto* i = std::get_if<int32_t>(&value))
            doc[key] = *i;
        else
            doc[key] = std::get<std::string>(value);
    }
    std::string text;
    try {
        text = doc.dump(2);
    } catch (const nlohmann::json::type_error&) {
        // Text that is not valid UTF-8 is stored with replacement characters; every other
        // setting is written as it is.
        for (auto& [key, value] : doc.items()) {
            if (!value.is_string()) continue;
            // Each text is dumped alone just to learn which settings to name in the log; the
            // result is dropped.
            try {
                (void)value.dump();
            } catch (const nlohmann::json::type_error&) {
                _log.Warning("Setting " + key +
                             " is not valid UTF-8 text; it is written with replacement characters");
            }
        }
        // Same layout as the first dump: two-space indent, with non-ASCII characters left
        // unescaped (false). The error handler is what differs.
        text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    std::string error;
    // A failed write is logged and changes no state; the values stay in memory, so the next Flush
    // tries again.
    if (!AtomicFile::WriteText(_path, text + "\n", &error)) {
        _log.Error("Settings could not be written to " + _path + ": " + error);
    }
}
