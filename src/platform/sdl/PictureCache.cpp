/*
 * Turns picture paths into textures or mapped pixels of a wanted size and keeps them in a bounded
 * cache. Get looks in memory, then Load tries the disk cache (for SVG files) and finally decodes
 * the file. GetPart does the same for a cut of an SVG whose frame could be read, and otherwise
 * falls back to Get. Paths that failed stay in _broken and are not tried again while they are
 * there. On the software renderer a disk hit remains a file mapping until TextureOf has to make a
 * texture of it.
 */
#include "platform/sdl/PictureCache.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/IResources.h"
#include "platform/Log.h"
#include "platform/MappedFile.h"
#include "platform/sdl/ImageLibrary.h"

namespace {
// Bounds both the broken paths and the SVG frames. A full set is emptied as a whole, so a broken
// path may then be tried, and reported, once more.
constexpr size_t kMaxBrokenRemembered = 4096;

// The comparison is exact, so a name ending in ".SVG" does not count as ".svg" and is loaded at
// its own size.
bool EndsWith(const std::string& s, const char* suffix) {
    std::string_view sv(s), suf(suffix);
    return sv.size() >= suf.size() && sv.substr(sv.size() - suf.size()) == suf;
}
// Every bit of `mask` must be set in each pixel, so a single alpha of 254 makes the answer false.
// Rows are stepped by `pitch`, which may be larger than width * 4.
bool IsOpaquePixels(const void* pixels, int width, int height, int pitch, Uint32 mask) {
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + y * pitch);
        for (int x = 0; x < width; ++x) {
            if ((row[x] & mask) != mask) return false;
        }
    }
    return true;
}
// Trimming pays only for large pictures that are mostly empty; a scaled copy of a trimmed
// picture may differ from the whole one's in the last bit of a few edge pixels.
constexpr int64_t kMinTrimmedPixels = 256 * 256;

// The box around the pixels that are not fully transparent, a pixel wider on each side (so
// that a scaled copy filters its edge as the whole picture's would), when the picture is
// large and the box holds less than a quarter of it; the whole picture otherwise.
SDL_Rect TrimmedBox(const void* pixels, int width, int height, int pitch) {
    const SDL_Rect whole{0, 0, width, height};
    // The product is taken in 64 bits, here and at the end, so that large sides cannot overflow an
    // int.
    if (int64_t{width} * height < kMinTrimmedPixels) return whole;
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + y * pitch);
        int first = 0;
        while (first < width && (row[first] >> 24) == 0) ++first;
        // A row that passes this test has a visible pixel, which is what stops the backward scan
        // below before it runs off the row's start.
        if (first == width) continue;
        int last = width - 1;
        while ((row[last] >> 24) == 0) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    // No visible pixel was found, so left and top still hold their starting values and would not
    // make a box.
    if (right < 0) return whole;
    // With visible pixels from 100,100 to 299,199 in a 1000 x 1000 picture, the box is 99,99 with
    // size 202 x 102. Four times its area is 82416, less than 1000000, so the box is used. The
    // limits keep the extra pixel inside the picture.
    SDL_Rect box{std::max(0, left - 1), std::max(0, top - 1), 0, 0};
    box.w = std::min(width, right + 2) - box.x;
    box.h = std::min(height, bottom + 2) - box.y;
    return int64_t{box.w} * box.h * 4 < int64_t{width} * height ? box : whole;
}
// A colour key means some pixels may be see-through, while a format with no alpha bits has none.
// When the pixels cannot be examined the answer is false, which costs only the opaque shortcut.
bool IsOpaque(SDL_Surface* surface) {
    if (SDL_HasColorKey(surface)) return false;
    Uint32 mask = surface->format->Amask;
    if (!mask) return true;
    if (surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return false;
    bool opaque = IsOpaquePixels(surface->pixels, surface->w, surface->h, surface->pitch, mask);
    SDL_UnlockSurface(surface);
    return opaque;
}
}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, const IResources& resources, Log& log,
                           size_t maxCount, size_t maxBytes)
    : _renderer(renderer),
      _resources(resources),
      _log(log),
      _images(&ImageLibrary::Default()),
      _cache(maxCount, maxBytes) {
    // Decided once, since it selects the whole path: mapped disk pictures, trimming and ARGB
    // textures made here are for the software renderer alone.
    _software = IsSoftwareRenderer(renderer);
}

void PictureCache::SetDiskFolder(const std::string& folder) {
    if (folder.empty()) {
        _disk.reset();
    } else {
        _disk = std::make_unique<PictureDiskCache>(folder, _log);
    }
}

const ImageLibrary::Functions* PictureCache::Images() {
    // Opened only now, when a picture has to be decoded: one read from the disk cache needs
    // none of it. Without it every picture is drawn as nothing; the library told why.
    return _images->Open(_log);
}

// True only when the path was not in the set yet, which is how ReportOnce keeps a picture drawn
// every frame from filling the log.
bool PictureCache::MarkBroken(const std::string& path) {
    if (_broken.size() >= kMaxBrokenRemembered) _broken.clear();
    return _broken.insert(path).second;
}

void PictureCache::ReportOnce(const std::string& path, const std::string& reason) {
    if (MarkBroken(path)) _log.Warning("Picture " + path + ": " + reason);
}

const PictureCache::Picture* PictureCache::Get(const std::string& path, int width, int height) {
    if (path.empty() || width <= 0 || height <= 0) return nullptr;
    if (_broken.count(path)) return nullptr;
    // Limited before the key is made, so that all requests above the limit share one entry.
    width = std::min(width, kMaxSide);
    height = std::min(height, kMaxSide);
    // A picture that is not an SVG has one size whatever is asked, so it is kept under its bare
    // path instead of once per requested size.
    bool fixed = _fixedSize.count(path) > 0;
    // The key is made in a buffer kept from call to call: a frame looks up every picture.
    std::string& key = _key;
    key.assign(path);
    if (!fixed) fmt::format_to(std::back_inserter(key), "@{}x{}", width, height);
    if (Picture* found = _cache.Find(key)) return found;

    Picture picture;
    bool sized = true;
    if (!Load(path, width, height, picture, sized)) return nullptr;
    // The first load of such a picture began with a sized key; the key is changed before the
    // insert so that later calls find it under the path.
    if (!sized) {
        _fixedSize.insert(path);
        key = path;
    }
    // Counted before the move, because moving the picture can take away the tiles the count is
    // based on.
    const size_t bytes = picture.Bytes();
    return &_cache.Insert(key, std::move(picture), bytes);
}

bool PictureCache::Load(const std::string& path, int width, int height, Picture& out, bool& sized) {
    std::optional<std::string> file = _resources.PictureFile(path);
    if (!file) {
        ReportOnce(path, "not found");
        return false;
    }
    // Set before anything below can fail or return, as Get relies on it to choose the key.
    sized = EndsWith(*file, ".svg");
    std::string diskKey =
        sized && _disk ? PictureDiskCache::Key(*file, fmt::format("{}x{}", width, height)) : "";
    // The -1 accepts any stored size: the SVG is fitted inside the box, so its result may be
    // narrower or lower than width x height.
    if (!diskKey.empty() && FromDisk(diskKey, -1, -1, out, path)) return true;
    const ImageLibrary::Functions* images = Images();
    if (!images) {
        // Drawn as nothing from now on, as a broken picture; the library's one diagnostic
        // says why.
        MarkBroken(path);
        return false;
    }
    SDL_RWops* rw = SDL_RWFromFile(file->c_str(), "rb");
    if (!rw) {
        ReportOnce(path, std::string("cannot be read (") + SDL_GetError() + ")");
        return false;
    }
    ++_loads;
    SDL_Surface* surface = nullptr;
    if (sized) {
        surface = images->loadSizedSvgRw(rw, width, height);
    } else {
        surface = images->loadRw(rw, 0);
    }
    SDL_RWclose(rw);
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        if (surface) SDL_FreeSurface(surface);
        ReportOnce(path, std::string("cannot be decoded (") + SDL_GetError() + ")");
        return false;
    }
    // One box serves both the disk copy and the texture, so a later disk hit has the same part as
    // this first load.
    const SDL_Rect keep = KeptBox(surface);
    if (!diskKey.empty()) _disk->Store(diskKey, surface, &keep);
    bool made = MakeTexture(surface, out, path, &keep);
    SDL_FreeSurface(surface);
    return made;
}

SDL_Rect PictureCache::KeptBox(SDL_Surface* surface) const {
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    // ARGB8888 and the RGBA32 SDL_image makes both keep alpha in the top byte.
    const bool alphaOnTop = surface->format->BytesPerPixel == 4 &&
                            surface->format->Amask == 0xFF000000u && !SDL_MUSTLOCK(surface) &&
                            !SDL_HasColorKey(surface);
    // TrimmedBox reads the pixels directly and takes alpha from the top byte, so any other layout
    // keeps the whole picture.
    if (!_software || !_trimming || !alphaOnTop) return whole;
    return TrimmedBox(surface->pixels, surface->w, surface->h, surface->pitch);
}

bool PictureCache::FromDisk(const std::string& diskKey, int width, int height, Picture& out,
                            const std::string& path) {
    // A negative width means that the caller takes whatever size was stored.
    auto fits = [&](int w, int h) { return width < 0 || (w == width && h == height); };
    PictureDiskCache::Stored stored;
    if (!_software) {
        SDL_Surface* kept = _disk->Find(diskKey, &stored);
        if (!kept) return false;
        bool made = fits(kept->w, kept->h) && MakeTexture(kept, out, path);
        SDL_FreeSurface(kept);
        // MakeTexture described the stored surface as if it were the whole picture; Place puts
        // back the box and the full size it was cut from.
        if (made) Place(stored, out);
        return made;
    }
    // The software renderer's picture is the file's mapping itself: a copy one to one reads
    // its pixels from there, and only a draw through SDL makes a texture of it (TextureOf).
    std::shared_ptr<const MappedFile> mapping = _disk->Map(diskKey, stored);
    if (!mapping || !fits(stored.box.w, stored.box.h)) return false;
    Place(stored, out);
    out.mapping = std::move(mapping);
    out.pixels = stored.pixels;
    out.tiles = stored.tiles;
    // A trimmed picture is never opaque: what was cut away is transparent, even if all the kept
    // pixels are solid.
    const bool whole = stored.box.w == stored.wholeWidth && stored.box.h == stored.wholeHeight;
    out.opaque = whole && (out.tiles ? out.tiles->IsOpaque()
                                     : IsOpaquePixels(out.pixels, out.width, out.height,
                                                      out.width * 4, 0xFF000000u));
    return true;
}

// The cost given to the cache. Without tiles it is 4 bytes a pixel, so 100 x 50 counts as 20000.
size_t PictureCache::Picture::Bytes() const {
    if (tiles) return tiles->size();
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

// Makes the texture on first need and keeps it in the picture, which is why it can change a const
// Picture. Returns null when no texture can be made, and a later call tries again.
SDL_Texture* PictureCache::TextureOf(const Picture& picture) {
    if (!picture.texture && picture.tiles) {
        // Only the software renderer keeps pictures in tiles: its textures are streaming
        // ones, which the tiles are read straight into.
        picture.texture.reset(SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_STREAMING, picture.width,
                                                picture.height));
        void* locked = nullptr;
        int pitch = 0;
        if (picture.texture &&
            SDL_LockTexture(picture.texture.get(), nullptr, &locked, &pitch) == 0) {
            // Rows are placed by the pitch SDL returned, which need not be width * 4.
            for (int y = 0; y < picture.height; ++y) {
                picture.tiles->ReadRow(
                    0, y, picture.width,
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) +
                                                static_cast<ptrdiff_t>(y) * pitch));
            }
            SDL_UnlockTexture(picture.texture.get());
        } else {
            // Without the lock the texture would have undefined contents, so it is dropped instead
            // of being kept and drawn.
            picture.texture.reset();
        }
    } else if (!picture.texture && picture.pixels) {
        picture.texture = CreateArgbTexture(_renderer, _software, picture.width, picture.height,
                                            picture.pixels, picture.width * 4);
    }
    if (!picture.texture) return nullptr;
    // Only pictures mapped from disk get here with a mapping. They did not go through MakeTexture,
    // so their blend and scale modes are still to be set.
    if (picture.mapping) {
        SDL_SetTextureBlendMode(picture.texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(picture.texture.get(), SDL_ScaleModeLinear);
        // The texture holds the pixels now; the file's pages can go.
        picture.pixels = nullptr;
        picture.tiles.reset();
        picture.mapping.reset();
    }
    return picture.texture.get();
}

// For a 200 x 100 box at 100,50 of a 1000 x 800 picture, width and height become 200 and 100, part
// keeps the position, and the whole size stays 1000 x 800.
void PictureCache::Place(const PictureDiskCache::Stored& stored, Picture& out) {
    out.width = stored.box.w;
    out.height = stored.box.h;
    out.part = stored.box;
    out.wholeWidth = stored.wholeWidth;
    out.wholeHeight = stored.wholeHeight;
}

void PictureCache::MakeArgbTexture(const void* pixels, int pitch, const SDL_Rect& keep,
                                   Picture& out) {
    // Skips to the first kept pixel: a box at 10,5 with a pitch of 4000 starts 5 * 4000 + 10 * 4 =
    // 20040 bytes in. The pitch stays that of the full surface, as its rows are still that far
    // apart.
    const auto* start = static_cast<const Uint8*>(pixels) + static_cast<ptrdiff_t>(keep.y) * pitch +
                        static_cast<ptrdiff_t>(keep.x) * 4;
    out.texture = CreateArgbTexture(_renderer, true, keep.w, keep.h, start, pitch);
    // On failure the sizes are left alone, so they still describe the whole surface for the
    // texture MakeTexture tries next.
    if (!out.texture) return;
    out.width = keep.w;
    out.height = keep.h;
    out.part = keep;
}

bool PictureCache::MakeTexture(SDL_Surface* surface, Picture& out, const std::string& path,
                               const SDL_Rect* keep) {
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    if (!keep) keep = &whole;
    // Taken from the whole surface, before any trimming.
    out.opaque = IsOpaque(surface);
    out.width = out.wholeWidth = surface->w;
    out.height = out.wholeHeight = surface->h;
    out.part = whole;
    if (_software && !SDL_HasColorKey(surface)) {
        // The software renderer's picture is one whose pixels the node renderer can copy
        // itself; the conversion is the one SDL_CreateTextureFromSurface makes (none for a
        // picture read from the disk cache, which is in that format already).
        if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface)) {
            MakeArgbTexture(surface->pixels, surface->pitch, *keep, out);
        } else if (SDL_Surface* argb =
                       SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
            MakeArgbTexture(argb->pixels, argb->pitch, *keep, out);
            SDL_FreeSurface(argb);
        }
    }
    // Elsewhere SDL's own texture of the whole surface.
    if (!out.texture) out.texture.reset(SDL_CreateTextureFromSurface(_renderer, surface));
    if (!out.texture) {
        ReportOnce(path, std::string("no texture (") + SDL_GetError() + ")");
        return false;
    }
    SDL_SetTextureBlendMode(out.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.texture.get(), SDL_ScaleModeLinear);
    return true;
}

namespace {

// The value of the attribute `name` in the tag text `tag`; false when it is absent.
bool Attribute(std::string_view tag, std::string_view name, std::string_view& value) {
    // A match counts only after white space and directly before =", so in a tag with
    // stroke-width="2" width="540" the search for width passes the first and returns 540. Single
    // quotes or spaces around the equals sign are not read.
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        size_t eq = at + name.size();
        if (!starts || eq + 1 >= tag.size() || tag[eq] != '=' || tag[eq + 1] != '"') continue;
        size_t end = tag.find('"', eq + 2);
        if (end == std::string_view::npos) return false;
        // The value is a view into `tag`, not a copy. LoadPart uses its address to find the
        // attribute's place in the text.
        value = tag.substr(eq + 2, end - eq - 2);
        return true;
    }
    return false;
}

// Plain numbers only ("540", "0 0 540 960"): anything with units or percentages is not read.
bool Numbers(std::string_view text, float* out, int count) {
    std::string copy(text);
    const char* p = copy.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        out[i] = std::strtof(p, &end);
        if (end == p) return false;
        p = end;
        while (*p == ' ' || *p == ',') ++p;
    }
    // Text left over after the last number refuses the whole value: "540px" stops at the p, and a
    // fifth number in a view box fails too.
    return *p == '\0';
}

}  // namespace

// Every early return leaves `known` false, and callers then do without cutting parts. The tag runs
// from "<svg" up to but not including its '>'.
PictureCache::SvgFrame PictureCache::ReadFrame(const std::string& text, size_t& tagStart,
                                               size_t& tagEnd) {
    SvgFrame frame;
    tagStart = text.find("<svg");
    if (tagStart == std::string::npos) return frame;
    tagEnd = text.find('>', tagStart);
    if (tagEnd == std::string::npos) return frame;
    std::string_view tag(text.data() + tagStart, tagEnd - tagStart);
    std::string_view width, height, viewBox, ignored;
    // preserveAspectRatio could change how the view box is placed in the picture, which the
    // arithmetic in LoadPart does not follow, so its presence is enough to refuse.
    if (!Attribute(tag, "width", width) || !Attribute(tag, "height", height) ||
        !Attribute(tag, "viewBox", viewBox) || Attribute(tag, "preserveAspectRatio", ignored)) {
        return frame;
    }
    float view[4];
    if (!Numbers(width, &frame.width, 1) || !Numbers(height, &frame.height, 1) ||
        !Numbers(viewBox, view, 4)) {
        return frame;
    }
    frame.viewX = view[0];
    frame.viewY = view[1];
    frame.viewW = view[2];
    frame.viewH = view[3];
    // A view box of other proportions than the picture would be fitted inside it.
    frame.known = frame.width > 0 && frame.height > 0 && frame.viewW > 0 && frame.viewH > 0 &&
                  std::fabs(frame.width / frame.viewW - frame.height / frame.viewH) <=
                      1e-5f * frame.width / frame.viewW;
    return frame;
}

// Unknown frames are remembered as well, so a missing file or a picture of another kind is
// examined once and not on every draw.
const PictureCache::SvgFrame& PictureCache::Frame(const std::string& path) {
    auto found = _frames.find(path);
    if (found != _frames.end()) return found->second;
    SvgFrame frame;
    std::optional<std::string> file = _resources.PictureFile(path);
    if (file && EndsWith(*file, ".svg")) {
        std::ifstream in(*file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t tagStart = 0, tagEnd = 0;
        frame = ReadFrame(text, tagStart, tagEnd);
    }
    // Clearing ends every reference returned earlier, so a frame must not be held across a call
    // for another path.
    if (_frames.size() >= kMaxBrokenRemembered) _frames.clear();
    return _frames.emplace(path, frame).first->second;
}

// The scale SDL_image rasterises an SVG at for a box: its size fitted inside the box.
float PictureCache::RasterScale(const SvgFrame& frame, int width, int height) {
    // A 540 x 960 picture in a 270 x 600 box gives the smaller of 0.5 and 0.625, so it is drawn as
    // 270 x 480.
    return std::min(static_cast<float>(width) / frame.width,
                    static_cast<float>(height) / frame.height);
}

bool PictureCache::WholeSize(const std::string& path, int width, int height, int& wholeWidth,
                             int& wholeHeight) {
    if (path.empty() || width <= 0 || height <= 0 || _broken.count(path)) return false;
    // The same limit as in Get, so that both speak of the same picture size.
    width = std::min(width, kMaxSide);
    height = std::min(height, kMaxSide);
    const SvgFrame& frame = Frame(path);
    if (!frame.known) return false;
    float scale = RasterScale(frame, width, height);
    // A fraction of a pixel takes a whole one: a height of 33 at scale 0.5 is 16.5 and becomes 17.
    wholeWidth = static_cast<int>(std::ceil(frame.width * scale));
    wholeHeight = static_cast<int>(std::ceil(frame.height * scale));
    return wholeWidth > 0 && wholeHeight > 0;
}

// The result may be the whole picture, an earlier and larger cut or a new one, so the caller has
// to place it by its `part` and not by the rectangle it asked for.
const PictureCache::Picture* PictureCache::GetPart(const std::string& path, int width, int height,
                                                   const SDL_Rect& part) {
    int wholeWidth = 0, wholeHeight = 0;
    if (!WholeSize(path, width, height, wholeWidth, wholeHeight)) return Get(path, width, height);
    width = std::min(width, kMaxSide);
    height = std::min(height, kMaxSide);
    std::string& key = _key;
    key.assign(path);
    fmt::format_to(std::back_inserter(key), "@{}x{}", width, height);
    if (Picture* whole = _cache.Find(key)) return whole;
    // The key does not name the rectangle, so a lookup finds at most one cut for each picture and
    // size.
    key += "/part";
    Picture* kept = _cache.Find(key);
    if (kept && SDL_HasIntersection(&kept->part, &part)) {
        SDL_Rect both{};
        SDL_IntersectRect(&kept->part, &part, &both);
        // The kept cut serves only if it contains the request. With 0,0,300,300 kept and
        // 280,10,40,40 asked, they share only 20 columns, so a new cut is made.
        if (SDL_RectEquals(&both, &part)) return kept;
    }
    // The margin lets a request that has moved by a few pixels still fall inside this cut, instead
    // of drawing the SVG again for each step.
    SDL_Rect wanted{part.x - kPartMargin, part.y - kPartMargin, part.w + 2 * kPartMargin,
                    part.h + 2 * kPartMargin};
    SDL_Rect whole{0, 0, wholeWidth, wholeHeight}, cut{};
    // Nothing of the picture lies in the wanted area even with its margin, so there is nothing to
    // draw.
    if (!SDL_IntersectRect(&wanted, &whole, &cut)) return nullptr;
    Picture picture;
    if (!LoadPart(path, Frame(path), RasterScale(Frame(path), width, height), cut, picture)) {
        // A failed cut does not by itself make the picture broken: Get tries the whole one, unless
        // the texture step in LoadPart has marked the path.
        return Get(path, width, height);
    }
    const size_t bytes = picture.Bytes();
    key.assign(path);
    fmt::format_to(std::back_inserter(key), "@{}x{}/part", width, height);
    return &_cache.Insert(key, std::move(picture), bytes);
}

bool PictureCache::LoadPart(const std::string& path, const SvgFrame& frame, float scale,
                            const SDL_Rect& part, Picture& out) {
    std::optional<std::string> file = _resources.PictureFile(path);
    if (!file) return false;
    // Nine significant digits tell any two floats apart. The key holds the scale and not the box,
    // so boxes of 270 x 480 and 270 x 600 around a 540 x 960 picture share their cuts.
    std::string diskKey =
        _disk ? PictureDiskCache::Key(*file, fmt::format("scale {:.9g} part {},{},{},{}", scale,
                                                         part.x, part.y, part.w, part.h))
              : "";
    if (!diskKey.empty() && FromDisk(diskKey, part.w, part.h, out, path)) {
        // The cut was stored as a picture of its own starting at 0,0; its position in the whole
        // comes from the request.
        out.part = part;
        return true;
    }
    std::ifstream in(*file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t tagStart = 0, tagEnd = 0;
    // Parsed again because _frames keeps only the numbers, while the edit below needs the tag's
    // place in the text.
    if (!ReadFrame(text, tagStart, tagEnd).known) return false;
    // The same drawing seen through a smaller window: the view box narrowed to the part, at
    // the scale of the whole picture, so that each pixel is the one the whole would have.
    float perUnit = scale * frame.width / frame.viewW;  // pixels per user unit
    std::string tag(text, tagStart, tagEnd - tagStart);
    for (const char* name : {"width", "height", "viewBox"}) {
        std::string_view value;
        if (!Attribute(tag, name, value)) return false;
        size_t at = static_cast<size_t>(value.data() - tag.data());
        // Removes name, equals sign and both quotes with the value. For width="540" the value
        // starts 7 characters after the name does, and 3 + 5 + 3 = 11 characters go. The erase
        // invalidates `value`, so each name is searched for afresh.
        tag.erase(at - std::strlen(name) - 2, value.size() + std::strlen(name) + 3);
    }
    // The slash of a self-closing tag has to stay last, so it is taken off before the new
    // attributes are added and put back after.
    bool selfClosing = !tag.empty() && tag.back() == '/';
    if (selfClosing) tag.pop_back();
    // With scale 0.5, 1 pixel per unit and a view starting at 0,0, the part 100,50,200,100 gets
    // width 400, height 200 and viewBox 100 50 200 100. Fitting 400 x 200 into the 200 x 100 asked
    // for below gives the scale 0.5 again.
    tag += fmt::format(R"( width="{:.9g}" height="{:.9g}" viewBox="{:.9g} {:.9g} {:.9g} {:.9g}")",
                       part.w / scale, part.h / scale, frame.viewX + part.x / perUnit,
                       frame.viewY + part.y / perUnit, part.w / perUnit, part.h / perUnit);
    if (selfClosing) tag += '/';
    text.replace(tagStart, tagEnd - tagStart, tag);
    const ImageLibrary::Functions* images = Images();
    if (!images) return false;
    // The stream reads `text` in place without copying it, so the string must stay unchanged until
    // SDL_RWclose.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw) return false;
    ++_loads;
    SDL_Surface* surface = images->loadSizedSvgRw(rw, part.w, part.h);
    SDL_RWclose(rw);
    if (!surface) return false;
    // Rounding may add a row or a column past the part.
    bool made = false;
    // Any other size would mean that the pixels may not line up with the whole picture's, so it is
    // refused and GetPart falls back.
    if (surface->w >= part.w && surface->h >= part.h && surface->w <= part.w + 1 &&
        surface->h <= part.h + 1) {
        SDL_Rect inside{0, 0, part.w, part.h};
        if (SDL_Surface* cut =
                SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, surface->format->format)) {
            // Without this the blit would blend the picture over the empty surface instead of
            // copying its colour and alpha unchanged.
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(surface, &inside, cut, nullptr);
            made = MakeTexture(cut, out, path);
            // Stored without a box, so the file holds the complete cut.
            if (made && !diskKey.empty()) _disk->Store(diskKey, cut);
            SDL_FreeSurface(cut);
        }
    }
    SDL_FreeSurface(surface);
    // MakeTexture set this to start at 0,0; the caller needs the place within the whole picture.
    out.part = part;
    return made;
}
