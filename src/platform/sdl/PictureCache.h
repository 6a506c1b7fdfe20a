#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/sdl/ImageLibrary.h"
#include "platform/sdl/LruCache.h"
#include "platform/sdl/PictureDiskCache.h"
#include "platform/sdl/SdlTexture.h"
#include "platform/sdl/TiledPixels.h"

class IResources;
class Log;
class MappedFile;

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
        // Made when the picture is first drawn through SDL for one read from the disk cache,
        // whose pixels a copy one to one takes from the file's mapping (TextureOf).
        mutable SdlTexture texture;
        // A picture read from the disk cache: rows of `width` pixels in a mapping of its file,
        // until its texture is made.
        mutable std::shared_ptr<const MappedFile> mapping;
        mutable const uint32_t* pixels = nullptr;
        // Or, for one kept there in tiles, their view in that mapping.
        mutable std::optional<TiledPixels> tiles;
        int width = 0;
        int height = 0;
        bool opaque = false;  // every pixel fully covered
        // The part of the whole picture that this one holds (`width` x `height`): all of it
        // unless it was rasterised alone (GetPart), or unless most of it is transparent, when
        // only the box around what it draws is kept (the menu ship's glows are small patches
        // of pictures as large as the ship).
        SDL_Rect part{};
        // The size of the whole picture.
        int wholeWidth = 0;
        int wholeHeight = 0;

        // The bytes it holds, as the cache counts them.
        size_t Bytes() const;
    };

    PictureCache(SDL_Renderer* renderer, const IResources& resources, Log& log,
                 size_t maxCount = kDefaultMaxCount, size_t maxBytes = kDefaultMaxBytes);

    // The picture `path` for a box of `width` x `height` pixels; null when it cannot be had.
    const Picture* Get(const std::string& path, int width, int height);
    // The texture of `picture`, made from its mapped pixels the first time (which then drop
    // the mapping); null when it cannot be made.
    SDL_Texture* TextureOf(const Picture& picture);

    // The size in pixels of the SVG picture `path` rasterised for a box of `width` x `height`,
    // known without rasterising it; false when it is not known (not an SVG, or one whose
    // size this cache does not read).
    bool WholeSize(const std::string& path, int width, int height, int& wholeWidth,
                   int& wholeHeight);
    // A picture holding at least `part` (pixels of the whole picture that Get would give for
    // `width` x `height`, within its WholeSize). Unless the whole one is in the cache already,
    // only that part and a margin around it are rasterised, and kept until a part outside
    // them is asked for: a large backdrop of which the screen shows a little costs no more
    // than what it shows.
    const Picture* GetPart(const std::string& path, int width, int height, const SDL_Rect& part);
    // Margin in pixels rasterised around a part, so that a picture that moves a little
    // reuses its part.
    static constexpr int kPartMargin = 64;

    // Keeps rasterised pictures in `folder` between runs (see PictureDiskCache); an
    // empty folder keeps none (the default).
    void SetDiskFolder(const std::string& folder);

    // Decodes pictures with `images` instead of the game's SDL2_image (for a test of one that
    // cannot be loaded); it must outlive the cache.
    void SetImageLibrary(ImageLibrary& images) { _images = &images; }

    // Whether a large picture that is mostly transparent keeps only the box around what it
    // draws (the default); a change drops the pictures made the other way.
    void SetTrimming(bool on) {
        if (on == _trimming) return;
        _trimming = on;
        _cache.Clear();
    }

    const LruCache<std::string, Picture>& Cache() const { return _cache; }
    LruCache<std::string, Picture>& Cache() { return _cache; }
    uint64_t LoadCount() const { return _loads; }

private:
    // The frame of an SVG's root element: its size and view box, and the text around it.
    struct SvgFrame {
        bool known = false;
        float width = 0, height = 0;
        float viewX = 0, viewY = 0, viewW = 0, viewH = 0;
    };
    const SvgFrame& Frame(const std::string& path);
    static SvgFrame ReadFrame(const std::string& text, size_t& tagStart, size_t& tagEnd);
    static float RasterScale(const SvgFrame& frame, int width, int height);
    bool LoadPart(const std::string& path, const SvgFrame& frame, float scale, const SDL_Rect& part,
                  Picture& out);
    // `keep`: the box of the surface the picture keeps (all of it when null).
    bool MakeTexture(SDL_Surface* surface, Picture& out, const std::string& path,
                     const SDL_Rect* keep = nullptr);
    // The software renderer's texture of the box `keep` of the ARGB8888 pixels given; `out`
    // keeps its size and part when the texture cannot be made.
    void MakeArgbTexture(const void* pixels, int pitch, const SDL_Rect& keep, Picture& out);
    // The box a freshly rasterised picture keeps: only the box around what it draws when it
    // is large and mostly transparent (software renderer, trimming on), else all of it.
    SDL_Rect KeptBox(SDL_Surface* surface) const;
    // Gives `out` the box and whole size of a picture read from the disk cache.
    static void Place(const PictureDiskCache::Stored& stored, Picture& out);
    // The picture kept on disk under `diskKey` (of `width` x `height` pixels, or any size
    // when they are negative); false when there is none of that size.
    bool FromDisk(const std::string& diskKey, int width, int height, Picture& out,
                  const std::string& path);
    bool Load(const std::string& path, int width, int height, Picture& out, bool& sized);
    // Remembers `path` as missing or broken; false when it was already.
    bool MarkBroken(const std::string& path);
    void ReportOnce(const std::string& path, const std::string& reason);
    // SDL2_image's functions, or null when it cannot be loaded.
    const ImageLibrary::Functions* Images();

    SDL_Renderer* _renderer;
    const IResources& _resources;
    Log& _log;
    ImageLibrary* _images;
    LruCache<std::string, Picture> _cache;
    // Paths known to be missing or broken, so that they are not retried every frame.
    std::unordered_set<std::string> _broken;
    // Paths of pictures that have one size (PNG).
    std::unordered_set<std::string> _fixedSize;
    uint64_t _loads = 0;
    bool _software = false;
    bool _trimming = true;
    std::string _key;
    std::unordered_map<std::string, SvgFrame> _frames;
    std::unique_ptr<PictureDiskCache> _disk;
};
