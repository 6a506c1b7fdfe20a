/*
 * Checks a picture cache that turns picture files into textures, over a temporary resource folder
 * and a software renderer. A request names a picture and a size; Get answers with the whole
 * picture, GetPart with at least the part that shows, and WholeSize with the size alone. Most
 * tests compare the returned pointers to see whether a picture was reused, and LoadCount to see
 * how often one was really made. The last test adds a disk folder and runs several caches over it
 * one after another, as later runs of the game would.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/DiskResources.h"
#include "platform/Log.h"
#include "platform/sdl/ImageLibrary.h"
#include "platform/sdl/PictureCache.h"

namespace fs = std::filesystem;

namespace {

// A resource folder with an SVG, a PNG and a broken SVG, and a software renderer.
class PictureCacheTest : public ::testing::Test {
protected:
    // The process id in the folder's name keeps test programs that run side by side out of each
    // other's files. The folder's path is declared before the resources, so it is ready when they
    // are built from it.
    PictureCacheTest()
        : root(fs::path(testing::TempDir()) / ("crewroll-pictures-" + std::to_string(::getpid()))),
          resources(root.string()) {
        log.SetCapture(true);
        log.SetStderrThreshold(Log::Level::Error);
        fs::create_directories(root / "Art");
        fs::copy_file(fs::path(CREWROLL_RESOURCE_DIR) / "DieFaces/Science.svg",
                      root / "Art/Round.svg", fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(CREWROLL_RESOURCE_DIR) / "Background/Starfield.svg",
                      root / "Art/Stars.svg", fs::copy_options::overwrite_existing);
        // A large picture with one small patch on it, which is kept trimmed to that patch.
        std::ofstream(root / "Art/Glow.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="600" height="400" )"
            << R"(viewBox="0 0 600 400"><circle cx="450" cy="100" r="30" fill="#8cf"/></svg>)";
        // A size in units SDL_image reads but this cache does not.
        std::ofstream(root / "Art/Units.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="2cm" height="1cm" )"
            << R"(viewBox="0 0 20 10"><rect width="20" height="10" fill="#f00"/></svg>)";
        // The stream is a temporary, so the file is closed at the end of the statement and
        // complete before a test reads it. The file exists but does not parse, which is a
        // different case from a missing one.
        std::ofstream(root / "Art/Broken.svg") << "<svg this is not";
        SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(png, nullptr, SDL_MapRGBA(png->format, 200, 100, 50, 255));
        // The PNG is written with the function that ImageLibrary hands out. It is one flat colour,
        // 30 by 20, so its own size is easy to tell from the sizes the tests ask for.
        ImageLibrary::Default().Open(log)->savePng(png, (root / "Art/Flat.png").c_str());
        SDL_FreeSurface(png);
        target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
    }
    ~PictureCacheTest() override {
        // The renderer draws into the surface, so it has to go before it.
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
    // Each test keeps its caches local. They are gone, with their textures, before the fixture's
    // destructor destroys the renderer those textures belong to.
    PictureCache cache(renderer, resources, log);
    const PictureCache::Picture* small = cache.Get("Art/Round", 40, 40);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width, 40);
    EXPECT_EQ(small->height, 40);
    const PictureCache::Picture* wide = cache.Get("Art/Round", 90, 60);  // fits 60 x 60
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->width, wide->height);
    EXPECT_NEAR(wide->height, 60, 1);
    // The same pointer means that the first picture was reused, and also that loading the second
    // one did not move it.
    EXPECT_EQ(cache.Get("Art/Round", 40, 40), small);
    EXPECT_EQ(cache.LoadCount(), 2u);
    // Four bytes a pixel: 40 x 40 takes 6400 and 60 x 60 takes 14 400, together 20 800. The second
    // size is taken from the picture because rounding may make it a pixel off.
    EXPECT_EQ(cache.Cache().Bytes(), (40u * 40 + wide->width * wide->height) * 4);
}

// A large picture that is mostly transparent keeps only the box around what it draws, a
// pixel wider, and says where that box lies in the whole picture.
TEST_F(PictureCacheTest, KeepsALargeMostlyEmptyPictureTrimmedToWhatItDraws) {
    PictureCache cache(renderer, resources, log);
    const PictureCache::Picture* glow = cache.Get("Art/Glow", 600, 400);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->wholeWidth, 600);
    EXPECT_EQ(glow->wholeHeight, 400);
    // The circle spans 420..480 x 70..130, antialiased.
    EXPECT_NEAR(glow->part.x, 419, 1);
    // The box is the circle's with one pixel on every side: 420 - 1 = 419 across, 70 - 1 = 69
    // down, and 60 + 2 = 62 each way. The tolerance leaves room for how the edge is smoothed.
    EXPECT_NEAR(glow->part.y, 69, 1);
    EXPECT_NEAR(glow->part.w, 62, 2);
    EXPECT_NEAR(glow->part.h, 62, 2);
    // The texture holds the box and nothing more: about 62 x 62 pixels, some 15 000 bytes, where
    // the whole picture would take 960 000.
    EXPECT_EQ(glow->width, glow->part.w);
    EXPECT_EQ(glow->height, glow->part.h);
    // A small picture is kept whole.
    const PictureCache::Picture* small = cache.Get("Art/Glow", 240, 160);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width, 240);
    EXPECT_EQ(small->part.x, 0);
}

// A PNG is not scaled to the request. Asked for at 300 x 200 and then at 15 x 10, it comes back as
// the same 30 x 20 picture from a single load, so its size must be read from the picture and not
// taken from the request.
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
    // Room for three pictures and a megabyte. The five sizes together need only 22 000 bytes, so
    // here it is the count that pushes pictures out: 10 and 20 go, while 30, 40 and 50 stay.
    PictureCache cache(renderer, resources, log, 3, 1u << 20);
    for (int size = 10; size <= 50; size += 10)
        ASSERT_NE(cache.Get("Art/Round", size, size), nullptr);
    EXPECT_EQ(cache.Cache().Count(), 3u);
    ASSERT_NE(cache.Get("Art/Round", 30, 30), nullptr);  // still there, now the most recent
    // Still five loads, so the 30 x 30 picture came from the cache. Getting it also moved it
    // behind 40 and 50 in the order of dropping.
    EXPECT_EQ(cache.LoadCount(), 5u);
    // Entries are kept under the path and the size that was made, as in "Art/Round@20x20".
    EXPECT_EQ(cache.Cache().Find("Art/Round@20x20"), nullptr);
    // Bytes bound it too: 60 x 60 takes 14 400, so only it and 30 x 30 stay in 20 000.
    cache.Cache().SetLimits(3, 20000);
    // The three pictures held so far take 3600 + 6400 + 10 000 bytes, exactly the limit. Adding 14
    // 400 makes 34 400, so the oldest go: without 40 x 40 it is 28 000, without 50 x 50 it is 18
    // 000, and that fits.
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
    // Asked three times, so that a failure which was not remembered would show as further loads
    // and further log lines.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.Get("Art/Broken", 32, 32), nullptr);
        EXPECT_EQ(cache.Get("Art/Absent", 32, 32), nullptr);
        EXPECT_EQ(cache.Get("../Art/Round", 32, 32), nullptr);  // never outside the folder
    }
    // Only the broken file counts as a load. The missing one and the path that leaves the folder
    // are turned down before anything is rasterised.
    EXPECT_EQ(cache.LoadCount(), 1u);
    int broken = 0, absent = 0;
    for (const auto& line : log.Captured()) {
        // The comparison adds 1 for a line that names the picture and 0 for any other.
        broken += line.find("Art/Broken") != std::string::npos;
        absent += line.find("Art/Absent") != std::string::npos;
    }
    EXPECT_EQ(broken, 1);
    EXPECT_EQ(absent, 1);
    // A width of zero gives null even for a good picture.
    EXPECT_EQ(cache.Get("Art/Round", 0, 10), nullptr);
}

// The largest difference of a channel between a part and the same pixels of the whole.
int PartDifference(const PictureCache::Picture& whole, const PictureCache::Picture& part) {
    void *wholePixels = nullptr, *partPixels = nullptr;
    int wholePitch = 0, partPitch = 0, largest = 0;
    // Both textures must hold 32-bit pixels that can be locked, and the first one must be the
    // picture untrimmed, since only the part's own offset is used to line the two up.
    EXPECT_EQ(SDL_LockTexture(whole.texture.get(), nullptr, &wholePixels, &wholePitch), 0);
    EXPECT_EQ(SDL_LockTexture(part.texture.get(), nullptr, &partPixels, &partPitch), 0);
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            // The pitch is in bytes, so it is divided by four to count pixels. With a pitch of
            // 4000 and a part at 5, 2, its first pixel lies at 2 * 1000 + 5 = 2005 in the whole.
            uint32_t a = static_cast<const uint32_t*>(
                wholePixels)[(part.part.y + y) * (wholePitch / 4) + part.part.x + x];
            uint32_t b = static_cast<const uint32_t*>(partPixels)[y * (partPitch / 4) + x];
            // One byte at a time, and as signed numbers: subtracting unsigned values would turn a
            // difference of -1 into a huge one.
            for (int shift = 0; shift < 32; shift += 8) {
                largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                     static_cast<int>((b >> shift) & 0xFF)));
            }
        }
    }
    return largest;
}

TEST_F(PictureCacheTest, KnowsTheSizeOfAnSvgWithoutRasterisingIt) {
    struct Case {
        const char* path;
        int width, height;
    };
    // The requests differ in proportion, so for some of them one side is left over. WholeSize must
    // then choose and round the other side just as the rasteriser does, or the sizes compared
    // below would part by a pixel.
    for (Case c :
         {Case{"Art/Round", 40, 40}, Case{"Art/Round", 90, 61}, Case{"Art/Stars", 2000, 3556},
          Case{"Art/Stars", 333, 500}, Case{"Art/Stars", 1081, 1920}}) {
        // A new cache for each case, so that the load count starts from zero and shows that asking
        // for the size made no picture.
        PictureCache cache(renderer, resources, log);
        int w = 0, h = 0;
        ASSERT_TRUE(cache.WholeSize(c.path, c.width, c.height, w, h)) << c.path;
        EXPECT_EQ(cache.LoadCount(), 0u);
        const PictureCache::Picture* whole = cache.Get(c.path, c.width, c.height);
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(w, whole->width) << c.path << " " << c.width << "x" << c.height;
        EXPECT_EQ(h, whole->height) << c.path << " " << c.width << "x" << c.height;
    }
}

TEST_F(PictureCacheTest, RasterisesOnlyThePartThatShowsAndKeepsItWhileItIsEnough) {
    PictureCache cache(renderer, resources, log);
    const int kMargin = PictureCache::kPartMargin;
    // In pixels of the whole picture at the requested size, here 1000 x 1778, and not of the
    // screen.
    SDL_Rect shown{300, 500, 400, 600};
    const PictureCache::Picture* part = cache.GetPart("Art/Stars", 1000, 1778, shown);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(cache.LoadCount(), 1u);
    // The margin is added on all four sides, as this part lies well inside the picture. It is what
    // lets the view move a little without a new part.
    SDL_Rect expected{300 - kMargin, 500 - kMargin, 400 + 2 * kMargin, 600 + 2 * kMargin};
    EXPECT_TRUE(SDL_RectEquals(&part->part, &expected));
    EXPECT_EQ(part->width, expected.w);
    EXPECT_EQ(part->height, expected.h);
    EXPECT_TRUE(part->opaque);
    // A little further is still inside the margin; far away needs a new part, cut at the
    // picture's edge.
    SDL_Rect nearby{300 + kMargin / 2, 500, 400, 600};
    // The right edge that shows is now 700 and half a margin, while the part reaches 700 and a
    // whole one, so the same picture is enough.
    EXPECT_EQ(cache.GetPart("Art/Stars", 1000, 1778, nearby), part);
    EXPECT_EQ(cache.LoadCount(), 1u);
    const PictureCache::Picture* corner = cache.GetPart("Art/Stars", 1000, 1778, {0, 0, 100, 50});
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(cache.LoadCount(), 2u);
    // Nothing lies left of or above the corner, so the margin is added only on the right and at
    // the bottom.
    SDL_Rect cut{0, 0, 100 + kMargin, 50 + kMargin};
    EXPECT_TRUE(SDL_RectEquals(&corner->part, &cut));
    // The part has the pixels of the whole picture, and once the whole one is there it serves.
    const PictureCache::Picture* whole = cache.Get("Art/Stars", 1000, 1778);
    ASSERT_NE(whole, nullptr);
    // The part was rasterised on its own, so a channel may be off by one from rounding; more would
    // mean that it was drawn at the wrong place or scale.
    EXPECT_LE(PartDifference(*whole, *corner), 1);
    // The same request that was given a part before now gets the whole picture. A caller therefore
    // has to look at the picture's part field to find its pixels, and not assume the box it asked
    // for.
    EXPECT_EQ(cache.GetPart("Art/Stars", 1000, 1778, shown), whole);
}

TEST_F(PictureCacheTest, PicturesWhoseSizeItCannotReadAreRasterisedWhole) {
    PictureCache cache(renderer, resources, log);
    int w = 0, h = 0;
    // False covers the size in centimetres, the PNG, the broken file and the missing one alike: it
    // says that the size cannot be told ahead, not that the picture cannot be drawn.
    EXPECT_FALSE(cache.WholeSize("Art/Units", 100, 100, w, h));
    EXPECT_FALSE(cache.WholeSize("Art/Flat", 100, 100, w, h));
    EXPECT_FALSE(cache.WholeSize("Art/Broken", 100, 100, w, h));
    EXPECT_FALSE(cache.WholeSize("Art/Absent", 100, 100, w, h));
    const PictureCache::Picture* units = cache.GetPart("Art/Units", 100, 100, {0, 0, 10, 10});
    ASSERT_NE(units, nullptr);
    // The box is as wide as the picture itself, so the request for 10 x 10 pixels was answered
    // without cutting a part. A file that cannot be drawn still gives null on this path.
    EXPECT_EQ(units->part.w, units->width);
    EXPECT_EQ(cache.GetPart("Art/Broken", 100, 100, {0, 0, 10, 10}), nullptr);
}

}  // namespace

namespace {

// The pixels of a picture: of its file's mapping (rows or tiles) when it was read from the disk
// cache, else
// of its texture (the software renderer's are readable).
std::vector<uint32_t> TexturePixels(const PictureCache::Picture& picture) {
    std::vector<uint32_t> out;
    // A picture has its pixels in one of three places, and the mappings are tried first because
    // the texture may not exist yet. Mapped rows follow each other without gaps, so one range
    // covers them all.
    if (picture.pixels) {
        return {picture.pixels,
                picture.pixels + static_cast<ptrdiff_t>(picture.width) * picture.height};
    }
    if (picture.tiles) {
        out.resize(static_cast<size_t>(picture.width) * picture.height);
        for (int y = 0; y < picture.height; ++y) {
            // Pixels kept in tiles do not lie in row order, so each row is put together from
            // column 0 across the full width.
            picture.tiles->ReadRow(0, y, picture.width,
                                   out.data() + static_cast<ptrdiff_t>(y) * picture.width);
        }
        return out;
    }
    void* pixels = nullptr;
    int pitch = 0;
    // An empty result stands for a texture that could not be locked.
    if (SDL_LockTexture(picture.texture.get(), nullptr, &pixels, &pitch) != 0) return out;
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(pixels) +
                                                            static_cast<ptrdiff_t>(y) * pitch);
        // Only the picture's width is copied from each row; the pitch may be longer.
        out.insert(out.end(), row, row + picture.width);
    }
    SDL_UnlockTexture(picture.texture.get());
    return out;
}

TEST_F(PictureCacheTest, ALaterRunTakesLargePicturesFromDiskAsTheyWereMade) {
    const std::string disk = (root / "cache").string();
    const SDL_Rect part{100, 200, 300, 250};
    std::vector<uint32_t> whole, cut, glow;
    bool opaque = false;
    SDL_Rect glowBox{};
    {
        // The pixels are copied out because the pictures go with this cache at the end of the
        // block, and only the files in the disk folder remain for the next one.
        PictureCache first(renderer, resources, log);
        first.SetDiskFolder(disk);
        const PictureCache::Picture* made = first.Get("Art/Stars", 540, 960);
        ASSERT_NE(made, nullptr);
        whole = TexturePixels(*made);
        opaque = made->opaque;
        const PictureCache::Picture* piece = first.GetPart("Art/Stars", 1080, 1920, part);
        ASSERT_NE(piece, nullptr);
        cut = TexturePixels(*piece);
        const PictureCache::Picture* trimmed = first.Get("Art/Glow", 600, 400);
        ASSERT_NE(trimmed, nullptr);
        glowBox = trimmed->part;
        glow = TexturePixels(*trimmed);
        EXPECT_EQ(first.LoadCount(), 3u);
    }
    PictureCache later(renderer, resources, log);
    later.SetDiskFolder(disk);
    const PictureCache::Picture* kept = later.Get("Art/Stars", 540, 960);
    ASSERT_NE(kept, nullptr);
    // Read from the disk cache, a picture is its file's mapping until SDL draws it.
    EXPECT_TRUE(kept->tiles.has_value()) << "a backdrop of gradients is kept in tiles";
    EXPECT_EQ(kept->texture, nullptr);
    // Compared without tolerance, unlike a part against a whole: these pixels were stored and read
    // back, not drawn a second time.
    EXPECT_EQ(TexturePixels(*kept), whole);
    EXPECT_EQ(kept->opaque, opaque);
    // TextureOf makes the texture on first use and lets go of the mapping, so pointers into the
    // mapping must not be kept across this call.
    ASSERT_NE(later.TextureOf(*kept), nullptr);
    EXPECT_FALSE(kept->pixels || kept->tiles)
        << "the mapping goes once the texture holds the pixels";
    EXPECT_EQ(TexturePixels(*kept), whole);
    const PictureCache::Picture* piece = later.GetPart("Art/Stars", 1080, 1920, part);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(TexturePixels(*piece), cut);
    const PictureCache::Picture* trimmed = later.Get("Art/Glow", 600, 400);
    ASSERT_NE(trimmed, nullptr);
    EXPECT_TRUE(SDL_RectEquals(&trimmed->part, &glowBox));
    EXPECT_EQ(TexturePixels(*trimmed), glow);
    // The whole picture, the part and the trimmed one were all found on disk, so each kind is
    // stored together with its box.
    EXPECT_EQ(later.LoadCount(), 0u) << "nothing was rasterised again";
    // A changed picture file is rasterised again.
    fs::last_write_time(root / "Art/Stars.svg",
                        fs::last_write_time(root / "Art/Stars.svg") + std::chrono::seconds(5));
    // The cache before this one still holds the picture in memory, so only a new one has to go to
    // the disk and notice the file's new time. The five seconds are more than the coarsest step of
    // common file systems.
    PictureCache changed(renderer, resources, log);
    changed.SetDiskFolder(disk);
    ASSERT_NE(changed.Get("Art/Stars", 540, 960), nullptr);
    EXPECT_EQ(changed.LoadCount(), 1u);
}

}  // namespace
