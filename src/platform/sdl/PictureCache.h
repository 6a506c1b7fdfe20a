#pragma once

#include <SDL.h>

#include <string>
#include <unordered_set>

#include "platform/sdl/LruCache.h"
#include "platform/sdl/SdlTexture.h"

class IResources;
class Log;

// The pictures of the game as textures. An SVG is rasterised by SDL2_image at the size it is
// drawn (keeping its proportions inside that size) and kept per path and size; a PNG is kept
// once at its own size and scaled when drawn. The cache is bounded by count and bytes and
// drops the least recently drawn first. A missing or broken picture is reported once and then
// drawn as nothing.
class PictureCache {
public:
    static constexpr size_t kDefaultMaxCount = 256;
    static constexpr size_t kDefaultMaxBytes = 48u << 20;
    // No picture is rasterised larger than this on either side.
    static constexpr int kMaxSide = 4096;

    struct Picture {
        SdlTexture texture;
        int width = 0;
        int height = 0;
        bool opaque = false;  // every pixel fully covered
    };

    PictureCache(SDL_Renderer* renderer, const IResources& resources, Log& log,
                 size_t maxCount = kDefaultMaxCount, size_t maxBytes = kDefaultMaxBytes);

    // The picture `path` for a box of `width` x `height` pixels; null when it cannot be had.
    const Picture* Get(const std::string& path, int width, int height);

    const LruCache<std::string, Picture>& Cache() const { return _cache; }
    LruCache<std::string, Picture>& Cache() { return _cache; }
    uint64_t LoadCount() const { return _loads; }

private:
    bool Load(const std::string& path, int width, int height, Picture& out, bool& sized);
    void ReportOnce(const std::string& path, const std::string& reason);

    SDL_Renderer* _renderer;
    const IResources& _resources;
    Log& _log;
    LruCache<std::string, Picture> _cache;
    // Paths known to be missing or broken, so that they are not retried every frame.
    std::unordered_set<std::string> _broken;
    // Paths of pictures that have one size (PNG).
    std::unordered_set<std::string> _fixedSize;
    uint64_t _loads = 0;
    bool _software = false;
    std::string _key;
};
