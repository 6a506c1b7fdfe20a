#include "platform/sdl/PictureCache.h"

#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "platform/IResources.h"
#include "platform/Log.h"

namespace {
constexpr size_t kMaxBrokenRemembered = 4096;

bool EndsWith(const std::string& s, const char* suffix) {
    std::string_view sv(s), suf(suffix);
    return sv.size() >= suf.size() && sv.substr(sv.size() - suf.size()) == suf;
}
bool IsOpaque(SDL_Surface* surface) {
    if (SDL_HasColorKey(surface)) return false;
    Uint32 mask = surface->format->Amask;
    if (!mask) return true;
    if (surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & mask) != mask) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}
}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, const IResources& resources, Log& log,
                           size_t maxCount, size_t maxBytes)
    : _renderer(renderer), _resources(resources), _log(log), _cache(maxCount, maxBytes) {
    SDL_RendererInfo info{};
    _software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void PictureCache::ReportOnce(const std::string& path, const std::string& reason) {
    if (_broken.size() >= kMaxBrokenRemembered) _broken.clear();
    if (_broken.insert(path).second) _log.Warning("Picture " + path + ": " + reason);
}

const PictureCache::Picture* PictureCache::Get(const std::string& path, int width, int height) {
    if (path.empty() || width <= 0 || height <= 0) return nullptr;
    if (_broken.count(path)) return nullptr;
    width = std::min(width, kMaxSide);
    height = std::min(height, kMaxSide);
    bool fixed = _fixedSize.count(path) > 0;
    // The key is made in a buffer kept from call to call: a frame looks up every picture.
    std::string& key = _key;
    key.assign(path);
    if (!fixed) fmt::format_to(std::back_inserter(key), "@{}x{}", width, height);
    if (Picture* found = _cache.Find(key)) return found;

    Picture picture;
    bool sized = true;
    if (!Load(path, width, height, picture, sized)) return nullptr;
    if (!sized) {
        _fixedSize.insert(path);
        key = path;
    }
    size_t bytes = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4;
    return &_cache.Insert(key, std::move(picture), bytes);
}

bool PictureCache::Load(const std::string& path, int width, int height, Picture& out, bool& sized) {
    std::optional<std::string> file = _resources.PictureFile(path);
    if (!file) {
        ReportOnce(path, "not found");
        return false;
    }
    SDL_RWops* rw = SDL_RWFromFile(file->c_str(), "rb");
    if (!rw) {
        ReportOnce(path, std::string("cannot be read (") + SDL_GetError() + ")");
        return false;
    }
    ++_loads;
    SDL_Surface* surface = nullptr;
    sized = EndsWith(*file, ".svg");
    if (sized) {
        surface = IMG_LoadSizedSVG_RW(rw, width, height);
    } else {
        surface = IMG_Load_RW(rw, 0);
    }
    SDL_RWclose(rw);
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        if (surface) SDL_FreeSurface(surface);
        ReportOnce(path, std::string("cannot be decoded (") + IMG_GetError() + ")");
        return false;
    }
    out.opaque = IsOpaque(surface);
    if (_software && !SDL_HasColorKey(surface)) {
        // The software renderer's picture is one whose pixels the node renderer can copy
        // itself; the conversion is the one SDL_CreateTextureFromSurface makes.
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
            out.texture =
                CreateArgbTexture(_renderer, true, argb->w, argb->h, argb->pixels, argb->pitch);
            SDL_FreeSurface(argb);
        }
    }
    if (!out.texture) out.texture.reset(SDL_CreateTextureFromSurface(_renderer, surface));
    out.width = surface->w;
    out.height = surface->h;
    SDL_FreeSurface(surface);
    if (!out.texture) {
        ReportOnce(path, std::string("no texture (") + SDL_GetError() + ")");
        return false;
    }
    SDL_SetTextureBlendMode(out.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.texture.get(), SDL_ScaleModeLinear);
    return true;
}
