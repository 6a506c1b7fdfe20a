#pragma once

#include "platform/IDataFolder.h"

class Log;

// The data folder on disk ($XDG_DATA_HOME/crewroll by default). The temporary files of
// writes that a kill interrupted are removed when it is made.
class DiskDataFolder : public IDataFolder {
public:
    DiskDataFolder(std::string directory, Log& log);
    bool Exists(const std::string& name) const override;
    bool Delete(const std::string& name) override;
    std::optional<std::vector<uint8_t>> Read(const std::string& name,
                                             std::string* error = nullptr) const override;
    bool Write(const std::string& name, const std::vector<uint8_t>& bytes) override;
    std::string PathOf(const std::string& name) const override;
    const std::string& Directory() const { return _directory; }

private:
    void RemoveStaleTemporaryFiles();

    std::string _directory;
    Log& _log;
};
