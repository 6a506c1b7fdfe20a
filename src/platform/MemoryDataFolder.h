/*
 * Answers the data folder interface from a map of names to byte vectors, with a size limit on
 * reading and a switch that makes writes fail.
 */
#pragma once

#include <map>

#include "platform/AtomicFile.h"
#include "platform/IDataFolder.h"

// A data folder kept in memory: for tests, and for a run that has nowhere to store.
class MemoryDataFolder : public IDataFolder {
public:
    bool Exists(const std::string& name) const override { return _files.count(name) > 0; }
    bool Delete(const std::string& name) override { return _files.erase(name) > 0; }
    std::optional<std::vector<uint8_t>> Read(const std::string& name,
                                             std::string* error = nullptr) const override {
        auto it = _files.find(name);
        if (it == _files.end()) {
            if (error) *error = "no such file";
            return std::nullopt;
        }
        // Only reading tests the limit: Write stores a larger entry, and Exists then reports it
        // although Read refuses it. Exactly kMaxFileBytes still passes.
        if (it->second.size() > kMaxFileBytes) {
            if (error) *error = AtomicFile::SizeRefusal(it->second.size(), kMaxFileBytes);
            return std::nullopt;
        }
        return it->second;
    }
    bool Write(const std::string& name, const std::vector<uint8_t>& bytes) override {
        // Returns before touching the map, so a failed write leaves the earlier content in place.
        if (failWrites) return false;
        _files[name] = bytes;
        return true;
    }
    std::string PathOf(const std::string& name) const override { return "memory:" + name; }

    bool failWrites = false;  // simulates a full disk

private:
    std::map<std::string, std::vector<uint8_t>> _files;
};
