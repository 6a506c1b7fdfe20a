/*
 * Checks the arithmetic that sizes and places the window, using plain rectangles instead of real
 * screens. Place takes a default size, an optional remembered rectangle, the usable areas of the
 * screens and whether to keep the proportions. FitSize, MinimumSize and Centred are also called
 * directly, for their own results or as the yardstick for Place. Positions are those of the client
 * area, and the title bar takes its allowance above them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sdl/WindowBounds.h"

namespace {

using Box = WindowBounds::Box;
// The literal 728 in the FitSize cases is 768 less an allowance of 40, so those rows must change
// along with this constant.
constexpr int kTitle = WindowBounds::kTitleBarAllowance;

// A laptop's 1366 x 768 screen under a 27-pixel top panel, and a 1920 x 1080 one to its right.
const Box kLaptop{0, 27, 1366, 741};
// Starts at x 1366, where the laptop's screen ends, and reaches to x 3286.
const Box kMonitor{1366, 0, 1920, 1080};

TEST(WindowBoundsTest, TheDefaultWindowFitsBelowTheTitleBarOfASmallScreen) {
    WindowBounds::Placement p =
        WindowBounds::Place({0, 0, 540, 960}, std::nullopt, {kLaptop}, true);
    // In proportion, and the whole client area with its title bar lies on the usable screen.
    EXPECT_EQ(p.height, kLaptop.h - kTitle);
    // Whole pixels cannot hit the ratio exactly, hence the tolerance.
    EXPECT_NEAR(static_cast<double>(p.width) / p.height, 540.0 / 960.0, 0.01);
    ASSERT_TRUE(p.x && p.y);
    EXPECT_GE(*p.y - kTitle, kLaptop.y);
    EXPECT_LE(*p.y + p.height, kLaptop.y + kLaptop.h);
    EXPECT_GE(*p.x, 0);
    EXPECT_LE(*p.x + p.width, kLaptop.w);

    // A window that fits keeps its size and is centred.
    p = WindowBounds::Place({0, 0, 540, 960}, std::nullopt, {kMonitor}, true);
    EXPECT_EQ(p.width, 540);
    EXPECT_EQ(p.height, 960);
    // 1366 + 690 = 2056: centred on the monitor itself, not on the desktop as a whole.
    EXPECT_EQ(*p.x, kMonitor.x + (1920 - 540) / 2);
}

TEST(WindowBoundsTest, FitSizeShrinksInProportionOrSideBySide) {
    struct Case {
        Box asked;
        Box usable;
        bool keepAspect;
        Box expected;
    };
    // The tighter side sets the scale when proportions are kept: 1920 has to shrink to 728, and
    // 1080 * 728 / 1920 = 409.5 is cut to 409. Without proportions each side is clamped by itself.
    // On the 10 x 10 screen the height left under the bar is negative, and the result stops at 1 x
    // 1.
    const Case cases[] = {
        {{0, 0, 1080, 1920}, {0, 0, 1366, 768}, true, {0, 0, 409, 728}},
        {{0, 0, 2000, 500}, {0, 0, 1366, 768}, true, {0, 0, 1366, 341}},
        {{0, 0, 2000, 900}, {0, 0, 1366, 768}, false, {0, 0, 1366, 728}},
        {{0, 0, 300, 400}, {0, 0, 1366, 768}, false, {0, 0, 300, 400}},
        {{0, 0, 0, -5}, {0, 0, 1366, 768}, true, {0, 0, 1, 1}},  // never empty
        {{0, 0, 500, 500}, {0, 0, 10, 10}, true, {0, 0, 1, 1}},  // a screen smaller than a bar
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowBounds::FitSize(c.asked.w, c.asked.h, c.usable, c.keepAspect), c.expected)
            << c.asked.w << "x" << c.asked.h << " keepAspect " << c.keepAspect;
    }
}

TEST(WindowBoundsTest, TheMinimumSizeFitsEveryUsableScreen) {
    struct Case {
        const char* what;
        std::vector<Box> usable;
        Box expected;
    };
    const Box netbook{0, 0, 1024, 600};
    // Width and height are cut separately, so the minimum may lose its proportions: on the netbook
    // 350 x 622 becomes 350 x 560.
    const Case cases[] = {
        {"large screens keep the readable minimum", {kLaptop, kMonitor}, {0, 0, 350, 622}},
        {"a short screen cuts the height only", {netbook}, {0, 0, 350, 600 - kTitle}},
        {"the smallest of several screens rules", {kMonitor, netbook}, {0, 0, 350, 600 - kTitle}},
        {"a narrow portrait screen cuts the width", {{0, 0, 300, 1000}}, {0, 0, 300, 622}},
        {"a screen smaller than a title bar", {{0, 0, 10, 10}}, {0, 0, 10, 1}},
        {"no screen known", {}, {0, 0, 350, 622}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowBounds::MinimumSize(350, 622, c.usable), c.expected) << c.what;
    }
    // The default window on the short screen, raised to that minimum, still fits it whole.
    const WindowBounds::Placement p =
        WindowBounds::Place({0, 0, 540, 960}, std::nullopt, {netbook}, true);
    const Box minimum = WindowBounds::MinimumSize(350, 622, {netbook});
    // Place gives 315 x 560 here; the minimum raises the width to 350 and leaves the height alone.
    EXPECT_LE(std::max(p.width, minimum.w), netbook.w);
    EXPECT_LE(std::max(p.height, minimum.h), netbook.h - kTitle);
}

TEST(WindowBoundsTest, ARememberedPlaceIsKeptOnlyWhileAScreenShowsItsTitleBar) {
    const std::vector<Box> screens{kLaptop, kMonitor};
    struct Case {
        const char* what;
        Box remembered;
        std::optional<Box> expected;  // none: the default size, centred on the first screen
    };
    // A window 800 wide at x 3000 would end at 3800, past the edge at 3286, so it moves to 2486.
    // On the laptop the highest client top is 27 + 40 = 67, with 701 pixels left below it. At x
    // -580 a 600-wide window shows only 20 pixels, too few to keep its place.
    const Case cases[] = {
        {"on the laptop", {100, 120, 600, 500}, Box{100, 120, 600, 500}},
        {"on the monitor", {2000, 300, 800, 700}, Box{2000, 300, 800, 700}},
        {"partly off the monitor's right edge: moved in",
         {3000, 300, 800, 700},
         Box{3286 - 800, 300, 800, 700}},
        {"taller than the laptop: shrunk and moved up",
         {100, 300, 600, 900},
         Box{100, kLaptop.y + kTitle, 600, kLaptop.h - kTitle}},
        {"title bar under the top panel: moved down",
         {50, 30, 400, 400},
         Box{50, kLaptop.y + kTitle, 400, 400}},
        {"a screen that is gone", {5000, 300, 800, 700}, std::nullopt},
        {"far above every screen", {100, -2000, 600, 500}, std::nullopt},
        {"only 20 pixels on a screen", {-580, 200, 600, 500}, std::nullopt},
        {"its top at the very bottom of the laptop", {100, 760, 600, 500}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The remembered box also serves as the default size, so a refused place still has a size
        // to centre.
        WindowBounds::Placement p = WindowBounds::Place(c.remembered, c.remembered, screens, false);
        ASSERT_TRUE(p.x && p.y) << c.what;
        Box placed{*p.x, *p.y, p.width, p.height};
        if (c.expected) {
            EXPECT_EQ(placed, *c.expected) << c.what;
        } else {
            // Centred is given the size Place chose, so this pins the position only.
            EXPECT_EQ(placed, WindowBounds::Centred(p.width, p.height, kLaptop)) << c.what;
        }
    }
}

TEST(WindowBoundsTest, WithNoScreenKnownSdlPlacesTheWindow) {
    WindowBounds::Placement p =
        WindowBounds::Place({0, 0, 540, 960}, Box{10, 10, 300, 300}, {}, true);
    // The default width, not the remembered 300: without a screen the remembered place is not
    // used.
    EXPECT_EQ(p.width, 540);
    EXPECT_FALSE(p.x.has_value());
}

}  // namespace
