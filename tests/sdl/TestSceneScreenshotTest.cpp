/*
 * Draws the test scene into surfaces and checks the pixels against the layout. The fixture loads
 * the scene and runs a few frames; Shoot then renders the node tree at a chosen size, and
 * OnPicture maps a node's rectangle to the same picture. The tests count pixels that differ from
 * the background inside those rectangles, so they need no stored reference images. Both steps must
 * be given the same width and height, or the rectangles miss what was drawn.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/sdl/OffscreenRenderer.h"
#include "scenes/GameRuntime.h"
#include "sdl/RenderTestSupport.h"
#include "services/SceneNames.h"
#include "support/TestPlatform.h"
#include "ui/AnimationTarget.h"

using namespace RenderTestSupport;

namespace {

// The test scene drawn by the real renderer, as the script runner's screenshot does.
class TestSceneScreenshotTest : public ::testing::Test {
protected:
    TestSceneScreenshotTest() : runtime(device.platform), camera(device.resources, device.log) {
        OffscreenRenderer::UseOffscreenVideo();
        EXPECT_TRUE(runtime.engine().LoadSceneNow(SceneNames::kTest));
        // The scene runs for three frames before the first picture is taken.
        for (int i = 0; i < 3; ++i) runtime.engine().Tick(1.0f / 60.0f);
    }

    Engine& engine() { return runtime.engine(); }
    // Scales the layout to fit the given size. The tests do not free the surface they get.
    SDL_Surface* Shoot(int width, int height) {
        SDL_Surface* s = camera.Render(*engine().Root(), engine().ReferenceSize(), width, height);
        EXPECT_NE(s, nullptr);
        return s;
    }
    // The node's rectangle on a picture of the given size, shrunk by a pixel all round.
    Rect OnPicture(const char* name, int width, int height) {
        Node* node = engine().Find(name);
        EXPECT_NE(node, nullptr) << name;
        // A missing node has already failed the test; the empty rectangle only avoids a null
        // dereference.
        Rect r = node ? node->WorldRect() : Rect{};
        Vec2 ref = engine().ReferenceSize();
        // The smaller ratio fits the whole layout inside the picture, and the rest is split evenly
        // into bars. At 1280 x 720 the height decides: the layout is 405 wide and starts at
        // floor(875 / 2) = 437.
        float scale = std::min(width / ref.x, height / ref.y);
        float ox = std::floor((width - ref.x * scale) / 2),
              oy = std::floor((height - ref.y * scale) / 2);
        // Moving the corner in by one and taking two off each side leaves out edge pixels, which
        // may be blended with their surroundings.
        return {ox + r.x * scale + 1, oy + r.y * scale + 1, r.w * scale - 2, r.h * scale - 2};
    }
    Rgb Background() { return ToRgb(engine().Root()->graphic->color); }

    // The order of these members matters: the runtime and the camera are both constructed from the
    // device, so it must come first, and it is destroyed last.
    TestPlatform device;
    GameRuntime runtime;
    OffscreenRenderer camera;
};

TEST_F(TestSceneScreenshotTest, TextPicturesAndTheButtonAppearWhereTheirNodesAre) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        SDL_Surface* s = Shoot(w, h);
        ASSERT_NE(s, nullptr);
        Rgb bg = Background();
        Rect whole{0, 0, static_cast<float>(w), static_cast<float>(h)};
        // One pixel in a hundred must differ, which is 5184 of them at 540 x 960.
        EXPECT_GT(CountDifferent(s, whole, bg), w * h / 100) << "the picture is blank";
        Rect title = OnPicture("Title", w, h);
        Rect picture = OnPicture("Picture", w, h);
        Rect button = OnPicture("TestButton", w, h);
        Rect count = OnPicture("TapCount", w, h);
        // Text covers part of its box; the picture a good part; the button panel nearly all.
        EXPECT_GT(CountDifferent(s, title, bg), title.w * title.h / 20) << w;
        EXPECT_GT(CountDifferent(s, count, bg), count.w * count.h / 50) << w;
        EXPECT_GT(CountDifferent(s, picture, bg), picture.w * picture.h / 10) << w;
        EXPECT_GT(CountDifferent(s, button, bg), button.w * button.h * 9 / 10) << w;
        // Between the subtitle and the picture there is nothing.
        Rect subtitle = OnPicture("Subtitle", w, h);
        // The rectangles were shrunk by a pixel, so adding 2 here and taking 2 off the picture's
        // top leaves one pixel clear of each node's real edge.
        float gapTop = subtitle.y + subtitle.h + 2;
        Rect gap{0, gapTop, static_cast<float>(w), picture.y - 2 - gapTop};
        // An empty gap would contain no differing pixels and pass without testing anything.
        ASSERT_GT(gap.h, 10);
        EXPECT_EQ(CountDifferent(s, gap, bg), 0) << w;
    }
}

TEST_F(TestSceneScreenshotTest, ALandscapeWindowShowsTheSceneBetweenBars) {
    SDL_Surface* s = Shoot(1280, 720);
    ASSERT_NE(s, nullptr);
    Rgb bg = Background();
    // The layout is 405 wide, centred: bars of 437 pixels left and right are background.
    EXPECT_EQ(CountDifferent(s, {0, 0, 437, 720}, bg), 0);
    // The right bar starts at 1280 - 437 = 843. Column 842, where the layout's edge falls on a
    // half pixel, is in neither bar.
    EXPECT_EQ(CountDifferent(s, {843, 0, 437, 720}, bg), 0);
    Rect button = OnPicture("TestButton", 1280, 720);
    EXPECT_GT(CountDifferent(s, button, bg), button.w * button.h * 9 / 10);
}

TEST_F(TestSceneScreenshotTest, ATapChangesWhatIsDrawn) {
    // Measured once, before the tap, so that both pictures are compared over the same pixels.
    Rect count = OnPicture("TapCount", 540, 960);
    SDL_Surface* before = Shoot(540, 960);
    // The pixels are copied before the second Shoot, so the comparison holds even if rendering
    // again reuses the surface.
    std::vector<Rgb> pixels;
    for (int y = static_cast<int>(count.y); y < count.y + count.h; ++y)
        for (int x = static_cast<int>(count.x); x < count.x + count.w; ++x)
            pixels.push_back(PixelAt(before, x, y));
    // Input is given in layout coordinates, so the centre comes straight from the node and not
    // from OnPicture.
    Vec2 centre = engine().Find("TestButton")->WorldRect().Center();
    engine().QueueInput({InputEvent::Kind::PointerDown, centre});
    engine().QueueInput({InputEvent::Kind::PointerUp, centre});
    // The events are only queued above; these ticks, half a second of game time, let the scene
    // handle them and redraw its count.
    for (int i = 0; i < 30; ++i) engine().Tick(1.0f / 60.0f);
    SDL_Surface* after = Shoot(540, 960);
    // The index i walks the saved pixels, so these loops must visit rows and columns in the same
    // order as those that stored them.
    size_t i = 0, changed = 0;
    for (int y = static_cast<int>(count.y); y < count.y + count.h; ++y)
        for (int x = static_cast<int>(count.x); x < count.x + count.w; ++x)
            changed += !(PixelAt(after, x, y) == pixels[i++]);
    // Only one digit changes, so the threshold is low.
    EXPECT_GT(changed, 10u) << "\"Taps: 1\" looks like \"Taps: 0\"";
}

}  // namespace
