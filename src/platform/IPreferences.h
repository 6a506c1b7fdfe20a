#pragma once

#include <cstdint>
#include <string>

// The device's key-value preferences store: integer and text values that survive the process.
class IPreferences {
public:
    virtual ~IPreferences() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    // The stored integer, or `fallback` when the key is absent or holds text.
    virtual int32_t GetInt(const std::string& key, int32_t fallback) const = 0;
    // The stored text, or empty text when the key is absent or holds an integer.
    virtual std::string GetString(const std::string& key) const = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteAll() = 0;
    // Writes the values to persistent storage.
    virtual void Flush() = 0;
};
