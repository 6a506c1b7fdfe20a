#include "platform/JsonFilePreferences.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Log.h"

JsonFilePreferences::JsonFilePreferences(std::string path, Log& log)
    : _path(std::move(path)), _log(log) {
    Load();
}

void JsonFilePreferences::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(_path, ec)) return;  // first start: no settings yet
    std::string error;
    auto text = AtomicFile::ReadText(_path, kMaxFileBytes, &error);
    if (!text) {
        _log.Warning("Settings file " + _path + " cannot be read (" + error +
                     "); starting from the defaults");
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        _log.Warning("Settings file " + _path + " is broken; starting from the defaults");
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

void JsonFilePreferences::Flush() {
    MemoryPreferences::Flush();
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
            try {
                (void)value.dump();
            } catch (const nlohmann::json::type_error&) {
                _log.Warning("Setting " + key +
                             " is not valid UTF-8 text; it is written with replacement characters");
            }
        }
        text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    std::string error;
    if (!AtomicFile::WriteText(_path, text + "\n", &error)) {
        _log.Error("Settings could not be written to " + _path + ": " + error);
    }
}
