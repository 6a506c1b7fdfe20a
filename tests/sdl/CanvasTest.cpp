#include <gtest/gtest.h>

#include <cmath>

#include "platform/ViewFit.h"
#include "platform/sdl/Canvas.h"

namespace {

TEST(CanvasTest, ScalesToFitAndCentres) {
    struct Case {
        int width, height;
        float scale;
        Vec2 offset;
    };
    const Case cases[] = {
        {540, 960, 1.0f, {0, 0}},
        {1080, 1920, 2.0f, {0, 0}},
        {1280, 960, 1.0f, {370, 0}},  // landscape: bars left and right
        {540, 1200, 1.0f, {0, 120}},  // taller: bars above and below
        {720, 1280, 4.0f / 3.0f, {0, 0}},
        {1001, 960, 1.0f, {230, 0}},  // the origin lands on a whole pixel
    };
    for (const Case& c : cases) {
        Canvas canvas({540, 960}, c.width, c.height);
        EXPECT_FLOAT_EQ(canvas.Scale(), c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(canvas.Offset(), c.offset) << c.width << "x" << c.height;
        Rect v = canvas.Viewport();
        EXPECT_LE(v.x + v.w, c.width + 0.01f);
        EXPECT_LE(v.y + v.h, c.height + 0.01f);
    }
}

TEST(CanvasTest, NeverShrinksTheLayoutPastReadableText) {
    // The smallest text (17 units) stays at 11 pixels or more: a window too small for the
    // whole layout at that scale shows its middle.
    for (Vec2 size : {Vec2{300, 960}, Vec2{180, 320}, Vec2{1, 1}, Vec2{2000, 100}}) {
        Canvas canvas({540, 960}, static_cast<int>(size.x), static_cast<int>(size.y));
        EXPECT_FLOAT_EQ(canvas.Scale(), ViewFit::kMinimumScale) << size.x << "x" << size.y;
        EXPECT_GE(17 * canvas.Scale(), 11.0f - 1e-4f);
        // Centred: the layout's middle is the window's middle.
        Vec2 middle = canvas.ToPixels(Vec2{270, 480});
        EXPECT_NEAR(middle.x, size.x * 0.5f, 1.0f);
        EXPECT_NEAR(middle.y, size.y * 0.5f, 1.0f);
    }
    Canvas empty({540, 960}, 0, 0);  // a window minimised to nothing
    EXPECT_FLOAT_EQ(empty.Scale(), 1.0f);
}

TEST(CanvasTest, MapsBothWays) {
    Canvas canvas({540, 960}, 1280, 720);  // scale 0.75, offset (437, 0)
    EXPECT_FLOAT_EQ(canvas.Scale(), 0.75f);
    Vec2 centre = canvas.ToPixels(Vec2{270, 480});
    EXPECT_FLOAT_EQ(centre.x, 437 + 202.5f);
    EXPECT_FLOAT_EQ(centre.y, 360);
    for (Vec2 p : {Vec2{0, 0}, Vec2{540, 960}, Vec2{13.5f, 700.25f}, Vec2{-20, 1000}}) {
        Vec2 back = canvas.ToLayout(canvas.ToPixels(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
    Rect r = canvas.ToPixels(Rect{100, 200, 40, 80});
    EXPECT_FLOAT_EQ(r.w, 30);
    EXPECT_FLOAT_EQ(r.h, 60);
    // A click in the left bar lies outside the layout.
    EXPECT_LT(canvas.ToLayout({10, 300}).x, 0);
}

TEST(CanvasTest, DegenerateSizesDoNotDivideByZero) {
    Canvas minimised({540, 960}, 0, 0);
    Vec2 p = minimised.ToLayout({10, 10});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
