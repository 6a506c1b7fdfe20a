#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/TiledPixels.h"

class Log;
class MappedFile;

// Rasterised pictures kept on disk between runs (in the cache folder), so that a later start
// copies a picture in instead of rasterising it again. One file a picture, named by a
// hash of its key; the key (the picture's file, its size and time of change, the size drawn,
// the rasteriser's version) is stored in the file and compared, so a picture that changed, or
// a file of another picture, is never used. A file that is broken, foreign or of another
// format is ignored and written anew.
class PictureDiskCache {
public:
    static constexpr int kMaxSide = 8192;

    PictureDiskCache(std::string folder, Log& log);

    // The key of `file` rasterised as `raster` says (its size, or its scale and part).
    static std::string Key(const std::string& file, const std::string& raster);

    // What a stored picture holds: the box of the whole picture whose pixels are kept (all of
    // it unless it was stored trimmed), the whole picture's size, and where its pixels are in
    // the file's mapping: rows of `box.w` pixels at `pixels`, or, for pixels kept in tiles (a
    // picture of large plain or gradient areas, in a tenth of the bytes), `tiles` and a null
    // `pixels`.
    struct Stored {
        SDL_Rect box{};
        int wholeWidth = 0;
        int wholeHeight = 0;
        const uint32_t* pixels = nullptr;
        std::optional<TiledPixels> tiles;
    };
    // The picture stored under `key`, in a mapping of the file (which the result keeps
    // alive); null when there is none or the file is broken.
    std::shared_ptr<const MappedFile> Map(const std::string& key, Stored& stored);
    // The box stored under `key` as an ARGB8888 surface (the caller frees it), or null.
    SDL_Surface* Find(const std::string& key, Stored* stored = nullptr);
    // Keeps `surface` under `key` (written whole or not at all), only the pixels inside `box`
    // when it is given (a picture mostly transparent). Pictures of every size are kept: even a
    // die face a few dozen pixels wide is read back several times faster than it is
    // rasterised (SmallPictureBenchmark), and a start that finds every picture of its first
    // frame here does not load SDL_image at all.
    void Store(const std::string& key, SDL_Surface* surface, const SDL_Rect* box = nullptr);

    // The file that holds `key`.
    std::string FileOf(const std::string& key) const;

private:
    std::string _folder;
    Log& _log;
    bool _reportedWriteFailure = false;
};
