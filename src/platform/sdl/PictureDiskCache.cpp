#include "platform/sdl/PictureDiskCache.h"

#include <SDL_image.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/Log.h"
#include "platform/MappedFile.h"
#include "platform/sdl/TiledPixels.h"

namespace {

constexpr char kMagic[8] = {'C', 'R', 'P', 'I', 'C', 'T', '0', '3'};
// A key longer than this is not one that this cache wrote.
constexpr uint32_t kMaxKeyLength = 4096;

struct Header {
    char magic[8];
    uint32_t keyLength;
    uint32_t width;  // of the pixels kept
    uint32_t height;
    uint32_t boxX;  // where they lie in the whole picture
    uint32_t boxY;
    uint32_t wholeWidth;
    uint32_t wholeHeight;
    uint32_t encoding;  // Encoding
};

// How the pixels are kept: rows of them, or in tiles (TiledPixels) when that takes at most
// half their bytes.
enum Encoding : uint32_t { kRows = 0, kTiles = 1 };

uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace

PictureDiskCache::PictureDiskCache(std::string folder, Log& log)
    : _folder(std::move(folder)), _log(log) {}

namespace {

// What the pixels of a rasterised picture depend on besides the picture: SDL2_image. Its own
// version (IMG_Linked_Version) would need the library loaded on every start, which a start
// from the disk cache does without; the headers' version and the size and time of change of
// the library file the build found say as much, and change when the library is upgraded.
// Without that file (a library elsewhere) the headers' version alone.
std::string RasteriserStamp() {
    std::string stamp = fmt::format("img{}.{}.{}", SDL_IMAGE_MAJOR_VERSION, SDL_IMAGE_MINOR_VERSION,
                                    SDL_IMAGE_PATCHLEVEL);
#ifdef CREWROLL_SDL_IMAGE_FILE
    std::error_code error;
    const auto size = std::filesystem::file_size(CREWROLL_SDL_IMAGE_FILE, error);
    const auto changed = error ? std::filesystem::file_time_type{}
                               : std::filesystem::last_write_time(CREWROLL_SDL_IMAGE_FILE, error);
    if (!error) {
        stamp +=
            fmt::format("|{}|{}", size, static_cast<int64_t>(changed.time_since_epoch().count()));
    }
#endif
    return stamp;
}

}  // namespace

std::string PictureDiskCache::Key(const std::string& file, const std::string& raster) {
    std::error_code error;
    auto size = std::filesystem::file_size(file, error);
    if (error) size = 0;
    auto changed = std::filesystem::last_write_time(file, error);
    int64_t stamp = error ? 0 : static_cast<int64_t>(changed.time_since_epoch().count());
    // The library file does not change while the game runs: it is looked at once.
    static const std::string rasteriser = RasteriserStamp();
    return fmt::format("{}|{}|{}|{}|{}", file, size, stamp, raster, rasteriser);
}

std::string PictureDiskCache::FileOf(const std::string& key) const {
    return fmt::format("{}/{:016x}.pict", _folder, Fnv1a(key));
}

namespace {

// Where a file's pixels start: after the header and the key, on a 16-byte boundary so that a
// mapping of the file can be read as rows of pixels.
size_t PixelOffset(size_t keyLength) {
    const size_t end = sizeof(Header) + keyLength;
    return (end + 15) / 16 * 16;
}

}  // namespace

std::shared_ptr<const MappedFile> PictureDiskCache::Map(const std::string& key, Stored& stored) {
    if (_folder.empty()) return nullptr;
    const std::string path = FileOf(key);
    if (!std::filesystem::exists(path)) return nullptr;
    constexpr size_t kMaxBytes =
        sizeof(Header) + kMaxKeyLength + 16 + size_t{kMaxSide} * kMaxSide * 4;
    std::shared_ptr<const MappedFile> file = MappedFile::Open(path, kMaxBytes);
    Header header{};
    bool valid = file && file->size() >= sizeof header;
    if (valid) {
        std::memcpy(&header, file->data(), sizeof header);
        valid = std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 &&
                header.keyLength == key.size() && header.keyLength <= kMaxKeyLength &&
                header.width > 0 && header.height > 0 && header.wholeWidth <= kMaxSide &&
                header.wholeHeight <= kMaxSide && header.boxX <= header.wholeWidth &&
                header.boxY <= header.wholeHeight &&
                header.width <= header.wholeWidth - header.boxX &&
                header.height <= header.wholeHeight - header.boxY &&
                (header.encoding == kRows || header.encoding == kTiles);
    }
    // The file holds exactly the header, the key, the padding and the pixels.
    const size_t offset = PixelOffset(header.keyLength);
    valid = valid && file->size() > offset &&
            std::memcmp(file->data() + sizeof header, key.data(), key.size()) == 0;
    std::optional<TiledPixels> tiles;
    if (valid && header.encoding == kTiles) {
        tiles = TiledPixels::View(file->data() + offset, file->size() - offset,
                                  static_cast<int>(header.width), static_cast<int>(header.height));
        valid = tiles.has_value();
    } else if (valid) {
        valid = file->size() == offset + size_t{header.width} * header.height * 4;
    }
    if (!valid) {
        // Of another picture, another format or cut short: made again and written anew.
        _log.Info("The cached picture " + path + " is not usable; it is made again");
        return nullptr;
    }
    stored.box = {static_cast<int>(header.boxX), static_cast<int>(header.boxY),
                  static_cast<int>(header.width), static_cast<int>(header.height)};
    stored.wholeWidth = static_cast<int>(header.wholeWidth);
    stored.wholeHeight = static_cast<int>(header.wholeHeight);
    stored.tiles = tiles;
    stored.pixels = tiles ? nullptr : reinterpret_cast<const uint32_t*>(file->data() + offset);
    return file;
}

SDL_Surface* PictureDiskCache::Find(const std::string& key, Stored* stored) {
    Stored found;
    std::shared_ptr<const MappedFile> file = Map(key, found);
    if (!file) return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, found.box.w, found.box.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    for (int y = 0; y < found.box.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<char*>(surface->pixels) +
                                                static_cast<ptrdiff_t>(y) * surface->pitch);
        if (found.tiles) {
            found.tiles->ReadRow(0, y, found.box.w, row);
        } else {
            std::memcpy(row, found.pixels + static_cast<ptrdiff_t>(y) * found.box.w,
                        static_cast<size_t>(found.box.w) * 4);
        }
    }
    if (stored) *stored = found;
    return surface;
}

void PictureDiskCache::Store(const std::string& key, SDL_Surface* surface, const SDL_Rect* box) {
    if (_folder.empty() || !surface || surface->w <= 0 || surface->h <= 0) return;
    if (surface->w > kMaxSide || surface->h > kMaxSide || key.size() > kMaxKeyLength) {
        return;
    }
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    const SDL_Rect whole{0, 0, argb->w, argb->h};
    SDL_Rect kept = whole;
    if (box && !SDL_IntersectRect(box, &whole, &kept)) kept = whole;
    std::error_code error;
    std::filesystem::create_directories(_folder, error);
    const std::string path = FileOf(key);
    // Written beside it and renamed over it, so that a reader never sees half a file.
    const std::string partial = path + "." + std::to_string(::getpid()) + ".partial";
    bool written = false;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        Header header{};
        std::memcpy(header.magic, kMagic, sizeof kMagic);
        header.keyLength = static_cast<uint32_t>(key.size());
        header.width = static_cast<uint32_t>(kept.w);
        header.height = static_cast<uint32_t>(kept.h);
        header.boxX = static_cast<uint32_t>(kept.x);
        header.boxY = static_cast<uint32_t>(kept.y);
        header.wholeWidth = static_cast<uint32_t>(argb->w);
        header.wholeHeight = static_cast<uint32_t>(argb->h);
        const auto* first = reinterpret_cast<const uint32_t*>(
            static_cast<const char*>(argb->pixels) + static_cast<ptrdiff_t>(kept.y) * argb->pitch +
            static_cast<ptrdiff_t>(kept.x) * 4);
        std::vector<uint8_t> tiles = TiledPixels::Encode(first, kept.w, kept.h, argb->pitch);
        const bool tiled = tiles.size() <= size_t{static_cast<uint32_t>(kept.w)} * kept.h * 2;
        header.encoding = tiled ? kTiles : kRows;
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(key.data(), static_cast<std::streamsize>(key.size()));
        const char padding[16] = {};
        out.write(padding, static_cast<std::streamsize>(PixelOffset(key.size()) - sizeof header -
                                                        key.size()));
        if (tiled) {
            out.write(reinterpret_cast<const char*>(tiles.data()),
                      static_cast<std::streamsize>(tiles.size()));
        }
        for (int y = 0; y < kept.h && !tiled; ++y) {
            out.write(
                reinterpret_cast<const char*>(first) + static_cast<ptrdiff_t>(y) * argb->pitch,
                static_cast<std::streamsize>(kept.w) * 4);
        }
        out.close();
        written = static_cast<bool>(out);
    }
    if (argb != surface) SDL_FreeSurface(argb);
    if (written) std::filesystem::rename(partial, path, error);
    if (!written || error) {
        std::filesystem::remove(partial, error);
        if (!_reportedWriteFailure) {
            _log.Info("Rasterised pictures cannot be kept in " + _folder);
            _reportedWriteFailure = true;
        }
    }
}
