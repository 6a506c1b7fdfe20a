/*
 * Builds small node trees, renders them off screen and checks the result by reading single pixels
 * or by counting those that differ from a colour. The fixture owns the root node and the renderer,
 * and a test adds children, draws, and may change the tree and draw again to see what a later
 * frame keeps. Most expected positions follow from the layout's size and its scale to the picture.
 * Raster scales, panel snapping and corner masks are plain functions, tested at the end without
 * drawing.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/DiskResources.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/sdl/CornerMask.h"
#include "platform/sdl/NodeRenderer.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/PanelGeometry.h"
#include "sdl/RenderTestSupport.h"
#include "ui/ButtonLook.h"

using namespace RenderTestSupport;

namespace {

constexpr Color kBlack = Color::FromHex(0x000000);
constexpr Color kRed = Color::FromHex(0xFF0000);
constexpr Color kGreen = Color::FromHex(0x00FF00);

// A 200 x 100 layout on a black root, drawn 1:1 unless a test says otherwise.
class NodeRendererTest : public ::testing::Test {
protected:
    // Capturing lets a test search the log for a report; the threshold keeps lesser messages off
    // the console. The root's size is the layout size that Draw passes on, so a test that changes
    // it changes the layout.
    NodeRendererTest() : resources(CREWROLL_RESOURCE_DIR), camera(resources, log) {
        log.SetCapture(true);
        log.SetStderrThreshold(Log::Level::Error);
        root.rect.sizeDelta = {200, 100};
        root.graphic = Graphic{};
        root.graphic->color = kBlack;
    }

    // A panel placed by its top-left corner.
    Node& Panel(Node& parent, Rect r, Color colour, float radius = 0) {
        // With anchors and pivot all at {0, 0}, anchoredPosition is the distance between the two
        // top-left corners, with y growing downwards. The parent owns the new node, so the
        // reference is good only until that node is destroyed.
        Node& n = parent.CreateChild("Panel");
        n.rect.anchorMin = n.rect.anchorMax = {0, 0};
        n.rect.pivot = {0, 0};
        n.rect.anchoredPosition = {r.x, r.y};
        n.rect.sizeDelta = {r.w, r.h};
        n.graphic = Graphic{};
        n.graphic->color = colour;
        n.graphic->cornerRadius = radius;
        return n;
    }

    // Uses EXPECT because gtest's ASSERT returns without a value and cannot stand in a function
    // that returns one. The tests read the surface but never free it.
    SDL_Surface* Draw(int width = 200, int height = 100) {
        SDL_Surface* s = camera.Render(root, root.rect.sizeDelta, width, height);
        EXPECT_NE(s, nullptr);
        return s;
    }

    // The log and the resources come before the camera, which is built from both and so must be
    // destroyed before them.
    Log log;
    DiskResources resources;
    OffscreenRenderer camera;
    Node root{"Root"};
};

TEST_F(NodeRendererTest, DrawsChildrenOverParentsInListOrder) {
    Node& back = Panel(root, {10, 10, 100, 50}, kRed);
    Panel(back, {20, 10, 20, 20}, kGreen);  // inside `back`, at (30, 20)
    Panel(root, {60, 10, 20, 20}, Color::FromHex(0x0000FF));
    SDL_Surface* s = Draw();
    EXPECT_EQ(PixelAt(s, 15, 15), ToRgb(kRed));
    EXPECT_EQ(PixelAt(s, 35, 25), ToRgb(kGreen));
    EXPECT_EQ(PixelAt(s, 65, 15), (Rgb{0, 0, 255}));  // the later sibling covers the first
    EXPECT_EQ(PixelAt(s, 150, 80), ToRgb(kBlack));
    EXPECT_EQ(camera.Renderer()->LastStats().panels, 3);  // the root panel is the clear
}

// White at 0.5 x 0.5 over black is 255 x 0.25, about 64. The tint multiplies each channel of the
// node and of its children: 0x8080FF is (128, 128, 255), and times (1, 0.5, 0) it becomes (128,
// 64, 0).
TEST_F(NodeRendererTest, OpacityAndTintMultiplyDownTheTree) {
    Node& group = Panel(root, {0, 0, 100, 100}, Color{0, 0, 0, 0});
    group.opacity = 0.5f;
    Node& child = Panel(group, {0, 0, 50, 50}, Color::FromHex(0xFFFFFF));
    child.opacity = 0.5f;  // 0.25 in all
    Node& tinted = Panel(root, {100, 0, 100, 100}, Color::FromHex(0xFFFFFF));
    tinted.groupTint = Color{1.0f, 0.5f, 0.0f, 1.0f};
    Panel(tinted, {50, 50, 50, 50}, Color::FromHex(0x8080FF));  // tinted too
    SDL_Surface* s = Draw();
    EXPECT_TRUE(Near(PixelAt(s, 10, 10), {64, 64, 64}));
    EXPECT_TRUE(Near(PixelAt(s, 110, 10), {255, 128, 0}));
    EXPECT_TRUE(Near(PixelAt(s, 190, 90), {128, 64, 0}));
}

TEST_F(NodeRendererTest, HiddenAndTransparentNodesDrawNothingInside) {
    Node& hidden = Panel(root, {0, 0, 100, 100}, kRed);
    hidden.SetActive(false);
    Node& clear = Panel(root, {100, 0, 100, 100}, kRed);
    clear.opacity = 0;
    // Fully opaque itself, so it stays unseen only because its parent's zero opacity reaches it.
    Panel(clear, {0, 0, 50, 50}, kGreen);
    SDL_Surface* s = Draw();
    EXPECT_EQ(CountDifferent(s, {0, 0, 200, 100}, ToRgb(kBlack)), 0);
}

TEST_F(NodeRendererTest, ClipsChildrenToNodesThatClipAndIntersectsNestedClips) {
    Node& view = Panel(root, {20, 20, 60, 60}, Color{0, 0, 0, 0});
    view.clipChildren = true;
    Node& inner = Panel(view, {30, 30, 100, 100}, Color{0, 0, 0, 0});  // at (50, 50)
    inner.clipChildren = true;
    Panel(inner, {-100, -100, 300, 300}, kRed);  // would cover everything
    SDL_Surface* s = Draw();
    // Only the overlap of (20..80) and (50..150) is red.
    EXPECT_EQ(PixelAt(s, 60, 60), ToRgb(kRed));
    EXPECT_EQ(PixelAt(s, 79, 79), ToRgb(kRed));
    EXPECT_EQ(PixelAt(s, 45, 60), ToRgb(kBlack));
    EXPECT_EQ(PixelAt(s, 85, 60), ToRgb(kBlack));
    EXPECT_EQ(PixelAt(s, 60, 85), ToRgb(kBlack));
    EXPECT_EQ(CountDifferent(s, {50, 50, 30, 30}, ToRgb(kRed)), 0);
    // The count above shows that the 30 x 30 overlap is all red; this one shows that exactly 900
    // pixels are painted, so nothing leaks out of the clips.
    EXPECT_EQ(CountDifferent(s, {0, 0, 200, 100}, ToRgb(kBlack)), 30 * 30);
}

TEST_F(NodeRendererTest, ScalesAboutThePivot) {
    Node& n = Panel(root, {0, 0, 40, 40}, kRed);
    // Anchors and pivot move to the middle, so the scale works from the centre: half the width is
    // 20 x 1.5 = 30 and half the height 20 x 0.5 = 10.
    n.rect.anchorMin = n.rect.anchorMax = n.rect.pivot = {0.5f, 0.5f};
    n.rect.anchoredPosition = {0, 0};  // centred at (100, 50): 80..120 x 30..70
    n.scale = {1.5f, 0.5f, 1};         // 70..130 x 40..60
    SDL_Surface* s = Draw();
    EXPECT_EQ(PixelAt(s, 72, 50), ToRgb(kRed));
    EXPECT_EQ(PixelAt(s, 127, 50), ToRgb(kRed));
    EXPECT_EQ(PixelAt(s, 100, 35), ToRgb(kBlack));
    EXPECT_EQ(PixelAt(s, 100, 42), ToRgb(kRed));
    // An exact count: 60 x 20 pixels, with no soft edge around a scaled panel.
    EXPECT_EQ(CountDifferent(s, {0, 0, 200, 100}, ToRgb(kBlack)), 60 * 20);
}

// The scale is the smaller of 400 / 200 and 400 / 100, so 2. The layout is then 400 x 200 and the
// remaining 200 rows are split into two bars, so red covers rows 100 to 299.
TEST_F(NodeRendererTest, LetterboxesWithTheBackgroundAndScalesTheLayout) {
    root.graphic->color = Color::FromHex(0x102030);
    Panel(root, {0, 0, 200, 100}, kRed);  // the whole layout
    SDL_Surface* s = Draw(400, 400);      // scale 2, bars of 100 above and below
    EXPECT_EQ(PixelAt(s, 200, 50), (Rgb{0x10, 0x20, 0x30}));
    EXPECT_EQ(PixelAt(s, 200, 350), (Rgb{0x10, 0x20, 0x30}));
    EXPECT_EQ(PixelAt(s, 0, 100), ToRgb(kRed));
    EXPECT_EQ(PixelAt(s, 399, 299), ToRgb(kRed));
    EXPECT_EQ(CountDifferent(s, {0, 100, 400, 200}, ToRgb(kRed)), 0);
}

// At scale 2, moved down by 100, the panel covers -100 to 500 both ways, so it fills the whole
// picture. With clipping on, the root cuts it to rows 100 to 299 and the bars show the root's
// colour again.
TEST_F(NodeRendererTest, WhatOverhangsTheLayoutFillsTheBarsUnlessTheRootClips) {
    Panel(root, {-50, -100, 300, 300}, kGreen);  // a backdrop larger than the layout
    SDL_Surface* s = Draw(400, 400);             // bars of 100 above and below
    EXPECT_EQ(PixelAt(s, 200, 50), ToRgb(kGreen));
    EXPECT_EQ(PixelAt(s, 200, 350), ToRgb(kGreen));

    root.clipChildren = true;
    s = Draw(400, 400);
    EXPECT_EQ(PixelAt(s, 200, 50), ToRgb(kBlack));
    EXPECT_EQ(PixelAt(s, 200, 200), ToRgb(kGreen));
}

// The corner's circle has its centre at (30, 30) and radius 20. Pixel (11, 11) is about 26 away
// from it and stays black, while the straight edges start with 3 pixels of outline.
TEST_F(NodeRendererTest, RoundedPanelsAreAntialiasedAndOutlined) {
    Node& n = Panel(root, {10, 10, 80, 80}, kRed, 20);
    n.graphic->outline = kGreen;
    n.graphic->outlineWidth = 3;
    SDL_Surface* s = Draw();
    EXPECT_EQ(PixelAt(s, 11, 11), ToRgb(kBlack));  // cut off by the curve
    EXPECT_EQ(PixelAt(s, 50, 11), ToRgb(kGreen));  // the outline along the top
    EXPECT_EQ(PixelAt(s, 50, 50), ToRgb(kRed));    // the fill inside it
    EXPECT_EQ(PixelAt(s, 11, 50), ToRgb(kGreen));
    // Along the curve pixels are blends of outline and background.
    int blended = 0;
    for (int y = 10; y < 30; ++y) {
        for (int x = 10; x < 30; ++x) {
            Rgb p = PixelAt(s, x, y);
            // Counts pixels that are partly green and hardly red, so blends of outline and fill
            // are left out and only the outer edge counts.
            blended += p.g > 10 && p.g < 245 && p.r < 10;
        }
    }
    EXPECT_GT(blended, 5);
}

// The picture is fitted into the node without stretching: the shorter side gives 80, centred at x
// = 60 to 140. The cache key, however, carries the size of the node, 160x80, and not the size
// drawn.
TEST_F(NodeRendererTest, DrawsPicturesAtTheirSizeKeepingProportions) {
    Node& picture = root.CreateChild("Picture");
    picture.rect.sizeDelta = {160, 80};  // centred: 20..180 x 10..90
    picture.graphic = Graphic{};
    picture.graphic->kind = Graphic::Kind::Image;
    picture.graphic->image = "DieFaces/Tactical";
    SDL_Surface* s = Draw();
    // The square picture is 80 x 80 in the middle; nothing is drawn beside it.
    EXPECT_GT(CountDifferent(s, {60, 10, 80, 80}, ToRgb(kBlack)), 200);
    EXPECT_EQ(CountDifferent(s, {0, 0, 59, 100}, ToRgb(kBlack)), 0);
    EXPECT_EQ(CountDifferent(s, {141, 0, 59, 100}, ToRgb(kBlack)), 0);
    ASSERT_EQ(camera.Renderer()->Pictures().Cache().Count(), 1u);
    EXPECT_NE(camera.Renderer()->Pictures().Cache().Find("DieFaces/Tactical@160x80"), nullptr);
}

// Tinting multiplies, so a white picture takes on the tint's own colour.
TEST_F(NodeRendererTest, ATintedPictureTakesTheTintAndAMissingOneIsReportedOnce) {
    Node& picture = root.CreateChild("Picture");
    picture.rect.sizeDelta = {100, 100};
    picture.graphic = Graphic{};
    picture.graphic->kind = Graphic::Kind::Image;
    picture.graphic->image = "Ship/Pip";  // white
    picture.graphic->color = Color{1.0f, 0.0f, 0.0f, 1.0f};
    Node& missing = root.CreateChild("Missing");
    missing.graphic = Graphic{};
    missing.graphic->kind = Graphic::Kind::Image;
    missing.graphic->image = "Nowhere/Nothing";
    SDL_Surface* s = Draw();
    Rgb centre = PixelAt(s, 100, 50);
    EXPECT_GT(centre.r, 150);
    EXPECT_LT(centre.g, 30);
    // The second frame asks for the missing picture again. The captured log covers both frames, so
    // a report from each would make two.
    Draw();
    int reports = 0;
    for (const auto& line : log.Captured())
        reports += line.find("Nowhere/Nothing") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(NodeRendererTest, TextAppearsInItsNodeInItsColour) {
    Node& text = root.CreateChild("Text");
    text.rect.sizeDelta = {180, 40};  // 10..190 x 30..70
    text.graphic = Graphic{};
    text.graphic->kind = Graphic::Kind::Text;
    text.graphic->text = "<b>Crew</b> roll";
    text.graphic->fontSize = 24;
    text.graphic->color = kGreen;
    SDL_Surface* s = Draw();
    EXPECT_GT(CountDifferent(s, {10, 30, 180, 40}, ToRgb(kBlack)), 100);
    EXPECT_EQ(CountDifferent(s, {0, 0, 200, 29}, ToRgb(kBlack)), 0);
    EXPECT_EQ(CountDifferent(s, {0, 71, 200, 29}, ToRgb(kBlack)), 0);
    // The edges of letters are blended with the background, so one pixel of the pure colour is
    // enough to show that the text is green and not merely greenish.
    bool green = false;
    for (int y = 30; y < 70 && !green; ++y)
        for (int x = 10; x < 190 && !green; ++x) green = PixelAt(s, x, y) == ToRgb(kGreen);
    EXPECT_TRUE(green);
}

TEST_F(NodeRendererTest, TextThatOverflowsIsShrunkThenCutAtItsNode) {
    Node& text = root.CreateChild("Text");
    text.rect.sizeDelta = {60, 20};  // 70..130 x 40..60
    text.graphic = Graphic{};
    text.graphic->kind = Graphic::Kind::Text;
    text.graphic->text = "A sentence much too long for its little box";
    text.graphic->fontSize = 20;
    SDL_Surface* s = Draw();
    EXPECT_GT(CountDifferent(s, {70, 40, 60, 20}, ToRgb(kBlack)), 20);
    // The empty areas start one pixel away from the node on each side, which leaves room for a
    // soft edge but not for a letter that runs out of its box.
    EXPECT_EQ(CountDifferent(s, {0, 0, 69, 100}, ToRgb(kBlack)), 0);
    EXPECT_EQ(CountDifferent(s, {131, 0, 69, 100}, ToRgb(kBlack)), 0);
    EXPECT_EQ(CountDifferent(s, {0, 0, 200, 39}, ToRgb(kBlack)), 0);
    EXPECT_EQ(CountDifferent(s, {0, 61, 200, 39}, ToRgb(kBlack)), 0);
}

// A pixel that is neither cleared nor painted over could still show an earlier frame. The green
// marker makes that visible: it is drawn in one frame and hidden in the next, where its place must
// show the root's colour.
TEST_F(NodeRendererTest, AnOpaqueBackdropStandsInForTheClearOnlyWhereItCoversAll) {
    root.graphic->color = Color::FromHex(0x102030);
    root.rect.sizeDelta = {540, 960};
    Node& stars = Panel(root, {0, 0, 540, 960}, Color::FromHex(0xFFFFFF));
    // The white colour set by Panel now acts as a tint and leaves the picture's own colours as
    // they are.
    stars.graphic->kind = Graphic::Kind::Image;
    stars.graphic->image = "Background/Starfield";  // opaque
    Node& marker = Panel(root, {0, 0, 40, 40}, kGreen);
    SDL_Surface* s = camera.Render(root, root.rect.sizeDelta, 540, 960);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(PixelAt(s, 20, 20), ToRgb(kGreen));
    // The backdrop shrinks and the marker goes: the next frame clears what they left.
    stars.rect.sizeDelta = {270, 480};
    stars.rect.anchoredPosition = {270, 480};
    marker.SetActive(false);
    s = camera.Render(root, root.rect.sizeDelta, 540, 960);
    EXPECT_EQ(PixelAt(s, 20, 20), (Rgb{0x10, 0x20, 0x30}));
    // Letterbox bars are cleared even under a backdrop that covers the layout.
    stars.rect.sizeDelta = {540, 960};
    stars.rect.anchoredPosition = {0, 0};
    marker.SetActive(true);
    // 640 is 100 wider than the layout at scale 1, so the bars are columns 0 to 49 and 590 to 639.
    camera.Render(root, root.rect.sizeDelta, 640, 960);
    marker.SetActive(false);
    s = camera.Render(root, root.rect.sizeDelta, 640, 960);
    EXPECT_EQ(CountDifferent(s, {0, 0, 50, 960}, {0x10, 0x20, 0x30}), 0);
    EXPECT_EQ(CountDifferent(s, {590, 0, 50, 960}, {0x10, 0x20, 0x30}), 0);
}

TEST_F(NodeRendererTest, TextFadesWithItsOpacity) {
    auto brightest = [&](float opacity) {
        // Without this the text of the previous call would still be drawn and its brighter pixels
        // would win.
        root.DestroyChildren();
        Node& text = root.CreateChild("Text");
        text.rect.sizeDelta = {180, 60};
        text.graphic = Graphic{};
        text.graphic->kind = Graphic::Kind::Text;
        text.graphic->text = "<b>IIII</b>";
        text.graphic->fontSize = 40;
        text.opacity = opacity;
        SDL_Surface* s = Draw();
        int best = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) best = std::max(best, PixelAt(s, x, y).g);
        return best;
    };
    EXPECT_EQ(brightest(1.0f), 255);
    EXPECT_NEAR(brightest(0.5f), 128, 3);
}

// The sign is ignored, so a mirrored node shares the raster of an upright one. 1.01 counts as 1,
// and 0 stays 0.
TEST(NodeRendererRasterScaleTest, ScalesNearOneAreExactAndOthersShareSteps) {
    EXPECT_EQ(NodeRenderer::RasterScale(1.0f), 1.0f);
    EXPECT_EQ(NodeRenderer::RasterScale(-1.0f), 1.0f);
    EXPECT_EQ(NodeRenderer::RasterScale(1.01f), 1.0f);
    EXPECT_EQ(NodeRenderer::RasterScale(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(NodeRenderer::RasterScale(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(NodeRenderer::RasterScale(2.0f), 2.0f);
    // A pulse from 1 to 1.15 uses two rasterisations, each at least as large as drawn.
    std::set<float> steps;
    for (float s = 1.03f; s <= 1.15f; s += 0.01f) {
        float r = NodeRenderer::RasterScale(s);
        // The raster is never smaller than what is drawn, apart from float rounding, and less than
        // about 9% larger, so it is only ever shrunk a little.
        EXPECT_GE(r, s - 1e-5f);
        EXPECT_LT(r, s * 1.0906f);
        steps.insert(r);
    }
    EXPECT_EQ(steps.size(), 2u);
}

// The edges are rounded, not the size: left 10.4 becomes 10 and right 60.6 becomes 61, so the
// width is 51 although 50.2 alone would round to 50. In the same way 9.6 and 29.6 become 10 and
// 30. An outline of 0.3 is raised to 1, but 0 stays 0.
TEST(PanelGeometryTest, SnapsToWholePixelsAndFitsTheRadius) {
    PanelGeometry::Shape s = PanelGeometry::Snap({10.4f, 9.6f, 50.2f, 20.0f}, 30.0f, 0.3f);
    EXPECT_EQ(s.rect.x, 10);
    EXPECT_EQ(s.rect.y, 10);
    EXPECT_EQ(s.rect.w, 51);
    EXPECT_EQ(s.rect.h, 20);
    EXPECT_EQ(s.radius, 10);       // half the height
    EXPECT_EQ(s.outlineWidth, 1);  // a visible outline is one pixel at least
    EXPECT_EQ(PanelGeometry::Snap({0, 0, 10, 10}, 2, 0).outlineWidth, 0);
}

// The mask holds two squares of 2R x 2R side by side, the fill on the left and the ring on the
// right. A row is therefore 4R bytes: with R = 8 that is 32 bytes in each of 16 rows.
TEST(PanelGeometryTest, CornerMaskCoversTheDiscAndTheRing) {
    const int R = 8, W = 2;
    std::vector<uint8_t> a = CornerMask::Build(R, W);
    // Under the outline the fill does not reach the outer edge.
    EXPECT_EQ(a[static_cast<size_t>(R)], 0);
    EXPECT_EQ(CornerMask::Build(R, 0)[static_cast<size_t>(R)] > 200, true);
    ASSERT_EQ(a.size(), static_cast<size_t>(4 * R * 2 * R));
    auto fill = [&](int x, int y) { return a[static_cast<size_t>(y * 4 * R + x)]; };
    // Skips the 2R columns of the fill to reach the ring in the same row.
    auto ring = [&](int x, int y) { return a[static_cast<size_t>(y * 4 * R + 2 * R + x)]; };
    EXPECT_EQ(fill(R, R), 255);  // the middle
    EXPECT_EQ(fill(0, 0), 0);    // the square's corner lies outside the disc
    EXPECT_EQ(ring(R, R), 0);    // the ring is hollow
    EXPECT_GT(ring(R, 0), 240);  // and full at the edge
    int partial = 0;
    for (uint8_t v : a) partial += v > 0 && v < 255;
    EXPECT_GT(partial, 8);  // the curve is antialiased
}

}  // namespace

namespace {

// A button's panel is lighter under a resting mouse and darker while held; one that cannot be
// used looks the same either way.
TEST_F(NodeRendererTest, AButtonShowsHoverAndPressOnItsPanel) {
    const Color fill = Color::FromHex(0x4FC3F7);
    Node& button = Panel(root, {10, 10, 80, 80}, fill);
    button.button = Button{};
    struct Case {
        bool interactable, hovered, pressed;
        Color expected;
    };
    // The expected colours come from ButtonLook::Shade, so the loop only shows that the renderer
    // applies it in the right states. The last case sets both flags on a button that cannot be
    // used and still expects the plain fill.
    for (const Case& c : {Case{true, false, false, fill},
                          Case{true, true, false, ButtonLook::Shade(fill, true, false)},
                          Case{true, false, true, ButtonLook::Shade(fill, false, true)},
                          Case{false, true, true, fill}}) {
        button.button->interactable = c.interactable;
        button.button->hovered = c.hovered;
        button.button->pressed = c.pressed;
        EXPECT_TRUE(Near(PixelAt(Draw(), 50, 50), ToRgb(c.expected)))
            << c.interactable << c.hovered << c.pressed;
    }
    // Checks Shade itself, which the loop takes for granted. Green is 0xC3 in the fill, so it has
    // room to go both up and down.
    const Color lighter = ButtonLook::Shade(fill, true, false);
    const Color darker = ButtonLook::Shade(fill, false, true);
    EXPECT_GT(lighter.g, fill.g);
    EXPECT_LT(darker.g, fill.g);
}

}  // namespace
