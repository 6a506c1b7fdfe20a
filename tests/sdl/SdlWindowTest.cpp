/*
 * Covers how a window is sized, measured and classed as phone or tablet. The layout test is plain
 * arithmetic on sizes and densities and opens no window. The others open a real SdlWindow on SDL's
 * offscreen driver, which the fixture selects first, and compare what the window reports with its
 * configuration. Failures that should not stop the game, such as an icon that cannot be read, are
 * looked for in the captured log.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "game/GameController.h"
#include "platform/Log.h"
#include "platform/ScreenMetrics.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "services/SceneNames.h"

namespace {

bool TabletLayout(int width, int height, float displayDpi, const char* platform) {
    ScreenMetrics screen;
    screen.widthPixels = width;
    screen.heightPixels = height;
    // The display's own density would not do. A 540 x 960 window at 110 dpi has a diagonal of 10
    // inches, longer than the 9.7 of 1536 x 2048 at 264, yet the first must count as a phone and
    // the second as a tablet.
    screen.dotsPerInch = SdlWindow::LayoutDotsPerInch(displayDpi, platform);
    return SceneNames::IsTablet(screen);
}

// A desktop window is laid out as a handheld screen seen from nearer: the default window is a
// phone, a large one a tablet; handhelds go by their own density.
TEST(SdlWindowLayoutTest, DesktopWindowsCountAsHandheldScreensOfTheirShape) {
    EXPECT_FALSE(TabletLayout(540, 960, SdlWindow::kFallbackDpi, "Linux"));
    EXPECT_FALSE(TabletLayout(540, 960, 110, "Windows"));
    EXPECT_TRUE(TabletLayout(1536, 2048, SdlWindow::kFallbackDpi, "Linux"));
    EXPECT_FALSE(TabletLayout(1080, 1920, 440, "Android"));
    EXPECT_TRUE(TabletLayout(1536, 2048, 264, "iOS"));
}

// The window on SDL's offscreen video driver: no display needed, the same code as on one.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        OffscreenRenderer::UseOffscreenVideo();
        // Skipping in SetUp also keeps the test body from running, so a machine whose SDL lacks
        // the offscreen driver reports a skip and not a failure.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
        log.SetCapture(true);
        log.SetStderrThreshold(Log::Level::Error);
    }
    Log log;
};

TEST_F(SdlWindowTest, OpensAtTheAskedSizeAndFillsTheMetrics) {
    SdlWindow::Config config;
    config.width = 300;
    config.height = 500;
    SdlWindow window(config, log);
    ASSERT_TRUE(window.IsOpen()) << window.Error();
    EXPECT_EQ(window.OutputWidth(), 300);
    EXPECT_EQ(window.OutputHeight(), 500);
    InputTranslator::Window mapping = window.PointMapping();
    EXPECT_EQ(mapping.widthPoints, 300);
    // Points and pixels coincide on this driver, so the size in points equals the output size.
    EXPECT_FLOAT_EQ(mapping.pixelsPerPointX, 1.0f);

    ScreenMetrics metrics;
    // With empty overrides the values come from the window itself, and the safe area is the whole
    // of it.
    window.FillMetrics(metrics, {});
    EXPECT_EQ(metrics.widthPixels, 300);
    EXPECT_EQ(metrics.heightPixels, 500);
    EXPECT_GT(metrics.dotsPerInch, 1.0f);  // 96 where the driver knows none
    EXPECT_GT(metrics.refreshRate, 0);
    EXPECT_EQ(metrics.safeArea, (Rect{0, 0, 300, 500}));
    EXPECT_FALSE(metrics.systemLanguage.empty());
    EXPECT_FALSE(metrics.platformName.empty());

    // --screen and --dpi decide what the game sees, whatever the window is.
    window.FillMetrics(metrics, {1080, 1920, 440.0f});
    EXPECT_EQ(metrics.widthPixels, 1080);
    EXPECT_EQ(metrics.heightPixels, 1920);
    EXPECT_FLOAT_EQ(metrics.dotsPerInch, 440.0f);
    EXPECT_EQ(metrics.safeArea, (Rect{0, 0, 1080, 1920}));

    window.SetVSync(false);
    EXPECT_FALSE(window.VSyncActive());
}

}  // namespace

// The fixture sits in the unnamed namespace closed above, but is still visible here because this
// is the same translation unit.
TEST_F(SdlWindowTest, TakesTheGameIconAndTitleAndSwitchesFullScreen) {
    SdlWindow window(SdlWindow::Config{}, log);
    ASSERT_TRUE(window.IsOpen()) << window.Error();
    window.SetIcon(std::string(CREWROLL_RESOURCE_DIR) + "/Icon/crewroll.svg");
    EXPECT_STREQ(SDL_GetWindowTitle(window.Window()), "Crewroll");
    // A failed read leaves a message with these words, as the next test shows, so their absence
    // means that the icon was read.
    EXPECT_FALSE(log.HasCaptured("window icon")) << "the shipped icon reads";

    EXPECT_FALSE(window.IsFullscreen());
    // ASSERT, because the checks that follow make sense only if the switch itself succeeded.
    ASSERT_TRUE(window.ToggleFullscreen());
    EXPECT_TRUE(window.IsFullscreen());
    ASSERT_TRUE(window.ToggleFullscreen());
    EXPECT_FALSE(window.IsFullscreen());
}

TEST_F(SdlWindowTest, AnUnreadableIconIsLoggedAndTheWindowStillOpens) {
    SdlWindow window(SdlWindow::Config{}, log);
    window.SetIcon("/nonexistent/crewroll.svg");
    // The icon is optional: failing to read it leaves a message in the log and the window open.
    EXPECT_TRUE(window.IsOpen()) << window.Error();
    EXPECT_TRUE(log.HasCaptured("The window icon /nonexistent/crewroll.svg cannot be read"));
}
