#pragma once

#include <optional>
#include <string>

// The game's resources by path under resources/ ("Localization/en", "DieFaces/Tactical").
// A path is relative, without "..", and names a file without its extension; the loader
// tries the known extensions.
class IResources {
public:
    virtual ~IResources() = default;
    // A text resource (tries .txt, .json and no extension).
    virtual std::optional<std::string> LoadText(const std::string& path) const = 0;
    // The file behind a picture resource (tries .svg, then .png), or nothing.
    virtual std::optional<std::string> PictureFile(const std::string& path) const = 0;

    // Whether a resource path is relative and stays inside the resource folder.
    static bool IsSafePath(const std::string& path);
};
