#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Whole-file reads and crash-safe whole-file writes: the new bytes go to a temporary file in
// the same folder, are flushed to disk, and replace the old file by a rename, so an
// interrupted write leaves the old file intact. Only regular files are read or replaced: a
// FIFO, a device or a folder in a file's place (or a link to one) is refused and left alone.
namespace AtomicFile {
// A write's temporary file is the file's path with this added.
inline constexpr const char* kTemporarySuffix = ".tmp";
bool Write(const std::string& path, const std::vector<uint8_t>& bytes,
           std::string* error = nullptr);
bool WriteText(const std::string& path, const std::string& text, std::string* error = nullptr);
// No cap on the size of a read.
inline constexpr size_t kNoLimit = SIZE_MAX;
// The whole file; nothing when it cannot be read, or when it holds more than `maxBytes`
// bytes, which is found before any of it is read. The reason goes to `error` when given.
std::optional<std::vector<uint8_t>> Read(const std::string& path, size_t maxBytes = kNoLimit,
                                         std::string* error = nullptr);
std::optional<std::string> ReadText(const std::string& path, size_t maxBytes = kNoLimit,
                                    std::string* error = nullptr);
// Why `path` is refused as a file ("a FIFO, not a regular file"); empty when it is a regular
// file (or a link to one), or nothing is there.
std::string NotRegularReason(const std::string& path);
// Why a file of `size` bytes is refused by a read that allows `maxBytes`.
std::string SizeRefusal(uintmax_t size, size_t maxBytes);
// Creates the folder and its parents; true when it exists afterwards.
bool EnsureDirectory(const std::string& path);
}  // namespace AtomicFile
