#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Whole-file reads and crash-safe whole-file writes: the new bytes go to a temporary file in
// the same folder, are flushed to disk, and replace the old file by a rename, so an
// interrupted write leaves the old file intact.
namespace AtomicFile {
bool Write(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
bool WriteText(const std::string& path, const std::string& text, std::string* error = nullptr);
std::optional<std::vector<uint8_t>> Read(const std::string& path);
std::optional<std::string> ReadText(const std::string& path);
// Creates the folder and its parents; true when it exists afterwards.
bool EnsureDirectory(const std::string& path);
}  // namespace AtomicFile
