/*
 * Compares two starts of the game that share one disk cache folder. A forked child makes the
 * first, fills the cache and writes its frames to files; this process then draws the same scenes
 * from that cache and checks the pixels, the load count and the libraries mapped into it. The
 * order matters: once this process has loaded SDL2_image the test can show nothing, so the child
 * must do the rasterising. A second test opens libraries under names that do not exist and counts
 * the diagnostics.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/DiskResources.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/sdl/Canvas.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/FontconfigLibrary.h"
#include "platform/sdl/ImageLibrary.h"
#include "platform/sdl/NodeRenderer.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/SdlWindow.h"
#include "scenes/GameRuntime.h"
#include "services/SceneNames.h"
#include "support/TestPlatform.h"

// SDL2_image is opened only when a picture has to be rasterised: a start whose pictures are
// all in the disk cache, the window's icon included, draws its first frame without it, and
// the same pixels as the first start that rasterised them. A library that cannot be opened is
// one diagnostic, and pictures are drawn as nothing.
namespace {

namespace fs = std::filesystem;

// Searches the kernel's list of files mapped into this process, so it also finds a library that
// was loaded without ImageLibrary. When the list cannot be read, the text is empty and the answer
// is false.
bool ProcessMaps(const char* library) {
    std::ifstream in("/proc/self/maps");
    std::string maps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return maps.find(library) != std::string::npos;
}

// The pixels stay empty when the surface, the renderer or the scene could not be had, which
// callers check before they trust a comparison.
struct FirstFrame {
    std::vector<uint32_t> pixels;
    uint64_t rasterised = 0;
};

// One start as the window game makes it (WindowApp) on SDL's software renderer: the fonts, the
// node renderer with its pictures kept in `cacheFolder`, the scene's first frame drawn into
// the surface (as into a window's, which the offscreen driver would shrink to its display),
// then the icon of a window.
FirstFrame Start(const char* scene, int width, int height, const std::string& cacheFolder) {
    TestPlatform device;
    device.screen.widthPixels = width;
    device.screen.heightPixels = height;
    device.screen.dotsPerInch = 400;
    device.screen.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    FirstFrame frame;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* sdlRenderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (sdlRenderer) {
        FontLibrary fonts(device.log);
        NodeRenderer renderer(sdlRenderer, device.resources, fonts, device.log);
        renderer.Pictures().SetDiskFolder(cacheFolder);
        GameRuntime runtime(device.platform);
        Engine& engine = runtime.engine();
        if (engine.LoadSceneNow(scene)) {
            engine.Tick(1.0f / 60.0f);
            renderer.SetTargetSurface(surface);
            renderer.Draw(*engine.Root(), Canvas(engine.ReferenceSize(), width, height));
            // SDL may queue draw commands, and presenting carries them out, so the surface is read
            // only after this.
            SDL_RenderPresent(sdlRenderer);
            for (int y = 0; y < height; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
                // Copies only the visible width of each row, leaving out padding, so the result
                // has exactly width x height pixels.
                frame.pixels.insert(frame.pixels.end(), row, row + width);
            }
        }
        // Taken before the icon is set, so this counts the frame's pictures alone. An icon that
        // needed SDL2_image shows up in the test's later check that the library is not loaded.
        frame.rasterised = renderer.Pictures().LoadCount();
        SDL_DestroyRenderer(sdlRenderer);
    }
    if (surface) SDL_FreeSurface(surface);
    SdlWindow window(SdlWindow::Config{}, device.log);
    if (window.IsOpen()) {
        window.SetIcon(std::string(CREWROLL_RESOURCE_DIR) + "/Icon/crewroll.svg", cacheFolder);
    }
    return frame;
}

struct Case {
    const char* scene;
    int width, height;
};
// The index of an entry names its frame file, so both processes must go through this table in the
// same order.
constexpr Case kFirstFrames[] = {{SceneNames::kMenu, 540, 960},
                                 {SceneNames::kMenu, 1080, 1920},
                                 {SceneNames::kGamePhone, 540, 960},
                                 {SceneNames::kGamePhone, 1080, 1920}};

std::string FrameFile(const std::string& folder, size_t i) {
    return folder + "/first-start-" + std::to_string(i) + ".pixels";
}

TEST(RuntimeLoadedLibrariesTest, AStartFromAFilledDiskCacheDrawsTheSameWithoutSdlImage) {
    // Asks both the library object and the process's mappings, since either one may show an
    // earlier load that would make the later checks meaningless.
    if (ImageLibrary::Default().IsLoaded() || ProcessMaps("libSDL2_image")) {
        GTEST_SKIP() << "SDL2_image was loaded by an earlier test of this process";
    }
    const std::string folder =
        testing::TempDir() + "crewroll-lazy-images-" + std::to_string(::getpid());
    // A process id can be used again, so pictures left by an earlier run are removed before the
    // first start, which has to find the cache empty.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The first start fills the disk cache in a child process, so that this one has never
    // loaded SDL2_image; it keeps its frames for the comparison.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Video is set up after the fork, separately in each process, so the child does not
        // inherit an SDL that this test started.
        OffscreenRenderer::UseOffscreenVideo();
        bool rasterised = true;
        for (size_t i = 0; i < std::size(kFirstFrames); ++i) {
            const Case& c = kFirstFrames[i];
            FirstFrame frame = Start(c.scene, c.width, c.height, folder + "/pictures");
            // Every case must rasterise something, the larger sizes too, although the smaller ones
            // have already put pictures in the same folder.
            rasterised = rasterised && frame.rasterised > 0 && !frame.pixels.empty();
            // The stream is a temporary that closes at the end of the statement, so the file is
            // complete before _exit, which runs no destructors. A 540 x 960 frame takes 540 * 960
            // * 4 = 2,073,600 bytes.
            std::ofstream(FrameFile(folder, i), std::ios::binary)
                .write(reinterpret_cast<const char*>(frame.pixels.data()),
                       static_cast<std::streamsize>(frame.pixels.size() * 4));
        }
        // Leaves at once, so the child neither goes on with the remaining tests nor runs the
        // parent's exit handlers. The status is the only result it passes back besides the files.
        _exit(rasterised && ImageLibrary::Default().IsLoaded() ? 0 : 1);
    }
    int status = 0;
    // Waiting ensures that the cache and the frame files are finished before this process reads
    // them.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the first start rasterises its pictures with SDL2_image";

    OffscreenRenderer::UseOffscreenVideo();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    for (size_t i = 0; i < std::size(kFirstFrames); ++i) {
        const Case& c = kFirstFrames[i];
        SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        FirstFrame frame = Start(c.scene, c.width, c.height, folder + "/pictures");
        std::ifstream in(FrameFile(folder, i), std::ios::binary);
        std::vector<uint32_t> first(frame.pixels.size());
        in.read(reinterpret_cast<char*>(first.data()),
                static_cast<std::streamsize>(first.size() * 4));
        ASSERT_FALSE(frame.pixels.empty());
        // A short file would leave zeros at the end of the buffer; the byte count tells that apart
        // from a real difference in pixels.
        EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(first.size() * 4));
        EXPECT_TRUE(frame.pixels == first) << "the same pixels as the first start";
        EXPECT_EQ(frame.rasterised, 0u) << "every picture came from the disk cache";
    }
    // Checked after all the starts, so that the icons are covered as well as the frames.
    EXPECT_FALSE(ImageLibrary::Default().IsLoaded());
    EXPECT_FALSE(ProcessMaps("libSDL2_image"));
    // SDL2_image can bring in libtiff as a dependency, so that must be absent too.
    EXPECT_FALSE(ProcessMaps("libtiff"));
    fs::remove_all(folder);
}

TEST(RuntimeLoadedLibrariesTest, ALibraryThatCannotBeLoadedIsOneDiagnosticAndNoPicture) {
    Log log;
    log.SetCapture(true);
    log.SetStderrThreshold(Log::Level::Error);
    DiskResources resources(CREWROLL_RESOURCE_DIR);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ImageLibrary missing("libcrewroll-no-such-image-library.so.0");
    {
        // The inner block destroys the cache before the SDL renderer it was made with is destroyed
        // at the end of the test.
        PictureCache pictures(renderer, resources, log);
        pictures.SetImageLibrary(missing);
        // The second round repeats the same requests, making six in all, so the single diagnostic
        // expected below holds for repeated pictures as well as for different ones.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(pictures.Get("Dice/DieTop", 64, 64), nullptr);
            EXPECT_EQ(pictures.Get("Background/Starfield", 540, 960), nullptr);
            EXPECT_EQ(pictures.GetPart("Background/Starfield", 1080, 1920, {0, 0, 200, 200}),
                      nullptr);
        }
    }
    ASSERT_EQ(log.Captured().size(), 1u) << "one diagnostic, however many pictures";
    EXPECT_TRUE(log.HasCaptured("SDL2_image (libcrewroll-no-such-image-library.so.0) cannot"));
    EXPECT_FALSE(missing.IsLoaded());

    // Empties the log so that the count below covers fontconfig alone. Opening it twice must again
    // leave one message, with null returned both times.
    log.ClearCaptured();
    FontconfigLibrary noFontconfig("libcrewroll-no-such-fontconfig.so.1");
    EXPECT_EQ(noFontconfig.Open(log), nullptr);
    EXPECT_EQ(noFontconfig.Open(log), nullptr);
    ASSERT_EQ(log.Captured().size(), 1u);
    EXPECT_TRUE(log.HasCaptured("fontconfig (libcrewroll-no-such-fontconfig.so.1) cannot"));
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

}  // namespace
