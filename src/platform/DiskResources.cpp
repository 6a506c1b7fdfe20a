/*
 * Resolves extensionless resource paths under the root by trying fixed endings in order; the first
 * regular file wins.
 */
#include "platform/DiskResources.h"

#include <filesystem>

#include "platform/AtomicFile.h"

std::optional<std::string> DiskResources::LoadText(const std::string& path) const {
    if (!IsSafePath(path)) return std::nullopt;
    // "a/b" tries a/b.txt, a/b.json, then a/b itself, which serves full file names.
    for (const char* ext : {".txt", ".json", ""}) {
        std::error_code ec;
        std::string file = _root + "/" + path + ext;
        if (std::filesystem::is_regular_file(file, ec)) return AtomicFile::ReadText(file);
    }
    return std::nullopt;
}

std::optional<std::string> DiskResources::PictureFile(const std::string& path) const {
    if (!IsSafePath(path)) return std::nullopt;
    // With both present, the .svg hides the .png.
    for (const char* ext : {".svg", ".png"}) {
        std::error_code ec;
        std::string file = _root + "/" + path + ext;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}
