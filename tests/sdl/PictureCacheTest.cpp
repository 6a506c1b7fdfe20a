#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/DiskResources.h"
#include "platform/Log.h"
#include "platform/sdl/PictureCache.h"

namespace fs = std::filesystem;

namespace {

// A resource folder with an SVG, a PNG and a broken SVG, and a software renderer.
class PictureCacheTest : public ::testing::Test {
  protected:
    PictureCacheTest()
        : root(fs::path(testing::TempDir()) / ("crewroll-pictures-" + std::to_string(::getpid()))),
          resources(root.string()) {
        log.SetCapture(true);
        log.SetStderrThreshold(Log::Level::Error);
        fs::create_directories(root / "Art");
        fs::copy_file(fs::path(CREWROLL_RESOURCE_DIR) / "DieFaces/Science.svg",
                      root / "Art/Round.svg", fs::copy_options::overwrite_existing);
        std::ofstream(root / "Art/Broken.svg") << "<svg this is not";
        SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(png, nullptr, SDL_MapRGBA(png->format, 200, 100, 50, 255));
        IMG_SavePNG(png, (root / "Art/Flat.png").c_str());
        SDL_FreeSurface(png);
        target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
    }
    ~PictureCacheTest() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
        fs::remove_all(root);
    }

    fs::path root;
    Log log;
    DiskResources resources;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(PictureCacheTest, RasterisesAnSvgPerSizeAndReusesIt) {
    PictureCache cache(renderer, resources, log);
    const PictureCache::Picture* small = cache.Get("Art/Round", 40, 40);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width, 40);
    EXPECT_EQ(small->height, 40);
    const PictureCache::Picture* wide = cache.Get("Art/Round", 90, 60);  // fits 60 x 60
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->width, wide->height);
    EXPECT_NEAR(wide->height, 60, 1);
    EXPECT_EQ(cache.Get("Art/Round", 40, 40), small);
    EXPECT_EQ(cache.LoadCount(), 2u);
    EXPECT_EQ(cache.Cache().Bytes(), (40u * 40 + wide->width * wide->height) * 4);
}

TEST_F(PictureCacheTest, KeepsAPngOnceAtItsOwnSize) {
    PictureCache cache(renderer, resources, log);
    const PictureCache::Picture* a = cache.Get("Art/Flat", 300, 200);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 30);
    EXPECT_EQ(a->height, 20);
    EXPECT_EQ(cache.Get("Art/Flat", 15, 10), a);
    EXPECT_EQ(cache.LoadCount(), 1u);
}

TEST_F(PictureCacheTest, StaysWithinItsBoundsDroppingTheLeastRecentlyDrawn) {
    PictureCache cache(renderer, resources, log, 3, 1u << 20);
    for (int size = 10; size <= 50; size += 10)
        ASSERT_NE(cache.Get("Art/Round", size, size), nullptr);
    EXPECT_EQ(cache.Cache().Count(), 3u);
    ASSERT_NE(cache.Get("Art/Round", 30, 30), nullptr);  // still there, now the most recent
    EXPECT_EQ(cache.LoadCount(), 5u);
    EXPECT_EQ(cache.Cache().Find("Art/Round@20x20"), nullptr);
    // Bytes bound it too: 60 x 60 takes 14 400, so only it and 30 x 30 stay in 20 000.
    cache.Cache().SetLimits(3, 20000);
    ASSERT_NE(cache.Get("Art/Round", 60, 60), nullptr);
    EXPECT_LE(cache.Cache().Bytes(), 20000u);
    EXPECT_NE(cache.Cache().Find("Art/Round@60x60"), nullptr);
    EXPECT_NE(cache.Cache().Find("Art/Round@30x30"), nullptr);
    EXPECT_EQ(cache.Cache().Find("Art/Round@50x50"), nullptr);
    // A huge request is rasterised no larger than the cap.
    const PictureCache::Picture* huge = cache.Get("Art/Round", 100000, 100000);
    ASSERT_NE(huge, nullptr);
    EXPECT_LE(huge->width, PictureCache::kMaxSide);
}

TEST_F(PictureCacheTest, MissingAndBrokenPicturesAreReportedOnceAndNotRetried) {
    PictureCache cache(renderer, resources, log);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.Get("Art/Broken", 32, 32), nullptr);
        EXPECT_EQ(cache.Get("Art/Absent", 32, 32), nullptr);
        EXPECT_EQ(cache.Get("../Art/Round", 32, 32), nullptr);  // never outside the folder
    }
    EXPECT_EQ(cache.LoadCount(), 1u);
    int broken = 0, absent = 0;
    for (const auto& line : log.Captured()) {
        broken += line.find("Art/Broken") != std::string::npos;
        absent += line.find("Art/Absent") != std::string::npos;
    }
    EXPECT_EQ(broken, 1);
    EXPECT_EQ(absent, 1);
    EXPECT_EQ(cache.Get("Art/Round", 0, 10), nullptr);
}

}  // namespace
