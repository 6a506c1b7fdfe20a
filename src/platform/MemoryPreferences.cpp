/*
 * Looks typed values up in a map of variants; a missing key or a value of the other type gives the
 * fallback or an empty string, as nothing is converted.
 */
#include "platform/MemoryPreferences.h"

int32_t MemoryPreferences::GetInt(const std::string& key, int32_t fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
    return fallback;
}

std::string MemoryPreferences::GetString(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return {};
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return {};
}
