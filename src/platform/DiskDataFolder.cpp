/*
 * Keeps each record as a regular file under one directory. Exists, Delete, Read and Write first
 * put the name through IsSafeName, because PathOf only joins strings and checks nothing;
 * AtomicFile or std::filesystem then works on the joined path. Failures come back as return
 * values, and a refused or failed write also leaves its reason in the log.
 */
#include "platform/DiskDataFolder.h"

#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/Log.h"

namespace {
// Drops one leading slash, so with directory "d" both "/a" and "a" end up as "d/a". The empty test
// comes first because front() is undefined on an empty string.
std::string Plain(const std::string& name) {
    return (!name.empty() && name.front() == '/') ? name.substr(1) : name;
}
}  // namespace

DiskDataFolder::DiskDataFolder(std::string directory, Log& log)
    : _directory(std::move(directory)), _log(log) {
    if (!AtomicFile::EnsureDirectory(_directory)) {
        _log.Error("Data folder " + _directory + " cannot be created");
        return;
    }
    RemoveStaleTemporaryFiles();
}

void DiskDataFolder::RemoveStaleTemporaryFiles() {
    // A write killed before its rename leaves its temporary file; the record itself is intact.
    namespace fs = std::filesystem;
    std::error_code ec;
    // A failed open or step sets ec and ends the sweep quietly; files not reached wait for the
    // next construction.
    for (fs::directory_iterator it(_directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(AtomicFile::kTemporarySuffix)) continue;
        std::error_code kind;
        // is_regular_file follows links, so a link to a regular file would pass it; the second
        // test leaves such links in place.
        if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
        std::error_code removed;
        if (fs::remove(it->path(), removed)) {
            _log.Info("Removed the unfinished write " + it->path().string());
        }
    }
}

std::string DiskDataFolder::PathOf(const std::string& name) const {
    return _directory + "/" + Plain(name);
}

bool DiskDataFolder::Exists(const std::string& name) const {
    if (!IsSafeName(name)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(PathOf(name), ec);
}

bool DiskDataFolder::Delete(const std::string& name) {
    if (!IsSafeName(name)) return false;
    // Only a record is removed; whatever else stands in its place is not the game's.
    if (std::string reason = AtomicFile::NotRegularReason(PathOf(name)); !reason.empty()) {
        _log.Error("Refused to delete " + PathOf(name) + ": it is " + reason);
        return false;
    }
    std::error_code ec;
    // False both when there was nothing to remove and when the removal failed; with ec given, a
    // failure does not throw.
    return std::filesystem::remove(PathOf(name), ec);
}

std::optional<std::vector<uint8_t>> DiskDataFolder::Read(const std::string& name,
                                                         std::string* error) const {
    if (!IsSafeName(name)) {
        _log.Error("Refused to read a file outside the data folder: " + name);
        return std::nullopt;
    }
    return AtomicFile::Read(PathOf(name), kMaxFileBytes, error);
}

bool DiskDataFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (!IsSafeName(name)) {
        _log.Error("Refused to write a file outside the data folder: " + name);
        return false;
    }
    std::string error;
    if (!AtomicFile::Write(PathOf(name), bytes, &error)) {
        _log.Error("Could not write " + PathOf(name) + ": " + error);
        return false;
    }
    return true;
}
