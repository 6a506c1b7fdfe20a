#pragma once

#include <optional>
#include <vector>

// Where a window opens, worked out from plain numbers so it can be checked without a display:
// no larger than the usable part of its screen (the desktop's panels taken away) with room
// above it for the title bar the window manager adds, and at a remembered position only while
// that position still shows the title bar on one of the screens.
class WindowBounds {
public:
    // A rectangle in desktop pixels; the top-left of the window's client area for a window.
    struct Box {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        friend bool operator==(const Box&, const Box&) = default;
    };

    // Room kept above the client area for the window manager's title bar: SDL places and
    // sizes the client area, and the frame goes around it.
    static constexpr int kTitleBarAllowance = 40;
    // How much of a remembered window's top edge must lie on a screen for the position to be
    // kept (enough to grab the title bar and move it).
    static constexpr int kMinimumVisible = 64;

    // `width` x `height` shrunk to fit `usable` with the title bar's room; in proportion when
    // `keepAspect` (the default portrait window), each side on its own otherwise (a size the
    // player chose). Never below 1 x 1.
    static Box FitSize(int width, int height, const Box& usable, bool keepAspect);
    // The least window size the player may drag to, `width` x `height` cut down (each side on
    // its own) to fit every screen in `usable` with the title bar's room, so that the window
    // can still be made to fit whichever screen it goes to. A window below the layout's
    // readable size shows the middle of the layout rather than shrinking its text. Kept as
    // asked when no screen is known; never below 1 x 1.
    static Box MinimumSize(int width, int height, const std::vector<Box>& usable);
    // The client area centred on `usable` below the title bar's room.
    static Box Centred(int width, int height, const Box& usable);
    // Index of the screen in `usable` that shows the top edge of the client area at `window`
    // (at least kMinimumVisible pixels of it, and as much below it); none when no screen does.
    static std::optional<size_t> ScreenShowing(const Box& window, const std::vector<Box>& usable);
    // The whole placement: the remembered box when one of the screens still shows it (fitted
    // into that screen and moved inside it), else `size` fitted and centred on the first
    // screen. `size` is used for its width and height only. With no screen known the size is
    // kept and the position left to SDL (none).
    struct Placement {
        int width = 0;
        int height = 0;
        std::optional<int> x;  // none: centred by SDL
        std::optional<int> y;
    };
    static Placement Place(const Box& size, const std::optional<Box>& remembered,
                           const std::vector<Box>& usable, bool keepAspect);
};
