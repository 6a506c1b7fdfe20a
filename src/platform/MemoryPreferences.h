#pragma once

#include <string>
#include <unordered_map>
#include <variant>

#include "platform/IPreferences.h"

// A preferences store kept in memory: the base of the file store, and the store of tests.
// Hashed, as the game reads some settings on every frame (the animations option); the file
// store writes its keys sorted whatever the order here.
class MemoryPreferences : public IPreferences {
public:
    using Value = std::variant<int32_t, std::string>;

    bool HasKey(const std::string& key) const override { return _values.count(key) > 0; }
    int32_t GetInt(const std::string& key, int32_t fallback) const override;
    std::string GetString(const std::string& key) const override;
    void SetInt(const std::string& key, int32_t value) override { _values[key] = value; }
    void SetString(const std::string& key, const std::string& value) override {
        _values[key] = value;
    }
    void DeleteAll() override { _values.clear(); }
    void Flush() override { ++_flushCount; }

    int FlushCount() const { return _flushCount; }
    const std::unordered_map<std::string, Value>& Values() const { return _values; }

protected:
    std::unordered_map<std::string, Value> _values;
    int _flushCount = 0;
};
