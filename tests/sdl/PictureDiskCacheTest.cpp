/*
 * Stores surfaces in a disk cache and reads them back, checking pixels, boxes, file sizes and what
 * happens to spoiled files. Store writes a surface, or one box of it, under a key; Find gives a
 * new surface that the caller must free; Map gives access to the stored form without building a
 * surface. The test patterns are chosen for how they are kept: Picture makes noise that stays in
 * rows, Gradient makes smooth areas that go into tiles.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"
#include "platform/sdl/PictureDiskCache.h"

// A picture kept on disk comes back pixel for pixel, and only for its own key; a file that is
// broken or holds another picture is ignored and written anew.
namespace {

class PictureDiskCacheTest : public ::testing::Test {
protected:
    // The folder and the log are declared before the cache because it is built from both. A folder
    // left behind by an earlier process with the same id is removed, since the first test expects
    // to find nothing.
    PictureDiskCacheTest()
        : folder((std::filesystem::temp_directory_path() /
                  ("crewroll-picture-cache-" + std::to_string(::getpid())))
                     .string()),
          cache(folder, log) {
        log.SetCapture(true);
        log.SetStderrThreshold(Log::Level::Error);
        std::filesystem::remove_all(folder);
        picture = Picture(300, 240);
    }
    ~PictureDiskCacheTest() override {
        SDL_FreeSurface(picture);
        std::filesystem::remove_all(folder);
    }

    // Makes a repeatable pattern in which neighbouring pixels differ in all channels, alpha
    // included, so a swapped channel or a shifted row would show. The caller frees the surface.
    static SDL_Surface* Picture(int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
        for (int y = 0; y < h; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            // Unsigned numbers wrap around, and the products are taken before the exclusive or.
            // Pixel 1, 0 is 9E3779B1 in hexadecimal; one row down, 97 (61) turns its last byte
            // into D0.
            for (int x = 0; x < w; ++x) row[x] = static_cast<uint32_t>(x * 2654435761u ^ y * 97u);
        }
        return s;
    }
    // Whether `a` (ARGB8888) shows the same colours as `b`.
    static bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
        // The pictures made here are ABGR8888 and the cache gives back ARGB8888, so the bytes can
        // only be compared after a conversion.
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ARGB8888, 0);
        bool same = a->w == converted->w && a->h == converted->h;
        // The loop does not start when the sizes differ, which keeps it from reading past the
        // smaller surface. Rows are compared by width, leaving out any padding up to the pitch.
        for (int y = 0; same && y < a->h; ++y) {
            same = std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch,
                               static_cast<uint8_t*>(converted->pixels) + y * converted->pitch,
                               static_cast<size_t>(a->w) * 4) == 0;
        }
        SDL_FreeSurface(converted);
        return same;
    }

    Log log;
    std::string folder;
    PictureDiskCache cache;
    SDL_Surface* picture = nullptr;
    // To the cache this is just a string: another test stores under the plain key "small".
    const std::string key = "Background/Starfield.svg|1234|99|540x960|img2.6.3";
};

TEST_F(PictureDiskCacheTest, KeepsPicturesPixelForPixelUnderTheirOwnKey) {
    EXPECT_EQ(cache.Find(key), nullptr);
    cache.Store(key, picture);
    SDL_Surface* found = cache.Find(key);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_TRUE(SamePixels(found, picture));
    SDL_FreeSurface(found);
    EXPECT_EQ(cache.Find(key + "x"), nullptr) << "another key";

    // A small picture is kept too: reading it back is quicker than rasterising it.
    SDL_Surface* small = Picture(24, 24);
    cache.Store("small", small);
    SDL_Surface* smallFound = cache.Find("small");
    ASSERT_NE(smallFound, nullptr);
    EXPECT_TRUE(SamePixels(smallFound, small));
    SDL_FreeSurface(smallFound);
    SDL_FreeSurface(small);
    // The two lookups that found nothing are part of this: a missing file is an ordinary miss and
    // logs nothing, while a file that cannot be used does.
    EXPECT_TRUE(log.Captured().empty());
}

// A picture stored trimmed keeps only its box, and says where the box lies in the whole.
TEST_F(PictureDiskCacheTest, KeepsOnlyTheBoxOfATrimmedPicture) {
    const SDL_Rect box{40, 30, 100, 50};
    cache.Store(key, picture, &box);
    PictureDiskCache::Stored stored;
    SDL_Surface* found = cache.Find(key, &stored);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(SDL_RectEquals(&stored.box, &box));
    EXPECT_EQ(stored.wholeWidth, 300);
    EXPECT_EQ(stored.wholeHeight, 240);
    SDL_Surface* expected =
        SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Rect from = box;
    // Without this the blit would mix the pixels with the empty surface according to their alpha,
    // and the expected picture would no longer hold the original values.
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(picture, &from, expected, nullptr);
    EXPECT_TRUE(SamePixels(found, expected));
    SDL_FreeSurface(expected);
    SDL_FreeSurface(found);
    // 100 x 50 pixels take 20 000 bytes, with 512 allowed for all else in the file. The whole
    // picture would take 288 000.
    EXPECT_LT(std::filesystem::file_size(cache.FileOf(key)), 100u * 50 * 4 + 512);

    // A box outside the picture keeps all of it.
    const SDL_Rect outside{400, 400, 10, 10};
    // Stored under the same key, so it replaces the trimmed picture, and the lookup below must
    // overwrite what the first one left in stored.
    cache.Store(key, picture, &outside);
    found = cache.Find(key, &stored);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(stored.box.w, 300);
    EXPECT_EQ(stored.box.x, 0);
    SDL_FreeSurface(found);
}

// A backdrop of gradients (rows of one colour, soft glows of a few colours) is kept in tiles,
// in a fraction of its pixels' bytes, and read back pixel for pixel.
SDL_Surface* Gradient(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            // Pixel 400, 100 of a picture 540 wide has a grey of 100 / 4 = 25 (19 in hexadecimal)
            // and a glow of 500 / 40 = 12 (0C). Joined in the red byte they give 1D, so the pixel
            // is FF1D1919. The grey fits its byte up to a height of 1024.
            const auto glow = static_cast<uint32_t>(x > w / 2 ? (x + y) / 40 : 0);
            row[x] = 0xFF000000u | static_cast<uint32_t>(y / 4) * 0x010101u | glow << 16;
        }
    }
    return s;
}

TEST_F(PictureDiskCacheTest, KeepsAGradientInTiles) {
    SDL_Surface* gradient = Gradient(540, 960);
    cache.Store(key, gradient);
    // The pixels alone would take 2 073 600 bytes, so the file has to stay below 518 400, a
    // quarter of that.
    EXPECT_LT(std::filesystem::file_size(cache.FileOf(key)), 540u * 960 * 4 / 4);
    PictureDiskCache::Stored stored;
    EXPECT_NE(cache.Map(key, stored), nullptr);
    // The stored form shows in which field is set: tiles for this picture, with the plain pixel
    // pointer left null.
    EXPECT_TRUE(stored.tiles.has_value());
    EXPECT_EQ(stored.pixels, nullptr);
    SDL_Surface* found = cache.Find(key);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(SamePixels(found, gradient));
    SDL_FreeSurface(found);
    SDL_FreeSurface(gradient);
}

TEST_F(PictureDiskCacheTest, ABrokenOrForeignFileIsIgnoredAndWrittenAnew) {
    // Pixels kept in rows and in tiles.
    for (SDL_Surface* picture : {this->picture, Gradient(300, 240)}) {
        const std::string other = "UI/Other.svg|1|2|300x240|img2.6.3";
        // Both files hold the same picture at the same size, so when one is copied over the other
        // only the key inside tells that it is the wrong one.
        cache.Store(other, picture);
        cache.Store(key, picture);
        const std::string file = cache.FileOf(key);
        // Taken while the file is whole; the first case shortens the file relative to this size.
        const auto size = std::filesystem::file_size(file);
        struct Case {
            const char* what;
            void (*spoil)(const std::string& file, const std::string& foreign, uintmax_t size);
        };
        const Case cases[] = {
            {"cut short", [](const std::string& f, const std::string&,
                             uintmax_t s) { std::filesystem::resize_file(f, s - 7); }},
            {"longer than its pixels",
             [](const std::string& f, const std::string&, uintmax_t) {
                 std::ofstream(f, std::ios::binary | std::ios::app) << "more";  // a word more
             }},
            {"another picture's file",
             [](const std::string& f, const std::string& foreign, uintmax_t) {
                 std::filesystem::copy_file(foreign, f,
                                            std::filesystem::copy_options::overwrite_existing);
             }},
            {"not a picture at all",
             [](const std::string& f, const std::string&, uintmax_t) {
                 std::ofstream(f, std::ios::binary | std::ios::trunc) << "<svg></svg>";
             }},
        };
        for (const Case& c : cases) {
            // Each case needs an intact file to spoil, and gets it from the Store that ends the
            // round before.
            c.spoil(file, cache.FileOf(other), size);
            // Cleared each time, so that the message found below comes from this case and not from
            // an earlier one.
            log.ClearCaptured();
            EXPECT_EQ(cache.Find(key), nullptr) << c.what;
            EXPECT_TRUE(log.HasCaptured("not usable")) << c.what;
            cache.Store(key, picture);
            SDL_Surface* found = cache.Find(key);
            ASSERT_NE(found, nullptr) << c.what;
            EXPECT_TRUE(SamePixels(found, picture)) << c.what;
            SDL_FreeSurface(found);
        }
        // The gradient was made for this loop and is freed here; the fixture's own picture is left
        // to its destructor.
        if (picture != this->picture) SDL_FreeSurface(picture);
    }
}

}  // namespace
