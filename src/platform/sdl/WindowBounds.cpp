/*
 * Turns plain rectangles into a window size and position, holding no state. Place is the entry: it
 * asks ScreenShowing whether the remembered box can still be reached, then either fits it and
 * nudges it into that screen or falls back to FitSize and Centred on the first one. On a known
 * screen every size passes through FitSize, which takes the title bar's room off the height and
 * raises each side to at least 1.
 */
#include "platform/sdl/WindowBounds.h"

#include <algorithm>

WindowBounds::Box WindowBounds::FitSize(int width, int height, const Box& usable, bool keepAspect) {
    width = std::max(1, width);
    height = std::max(1, height);
    const int maxWidth = std::max(1, usable.w);
    const int maxHeight = std::max(1, usable.h - kTitleBarAllowance);
    if (width <= maxWidth && height <= maxHeight) return {0, 0, width, height};
    if (!keepAspect) return {0, 0, std::min(width, maxWidth), std::min(height, maxHeight)};
    // The tighter side decides for both: 540 x 960 on a usable 1280 x 760 has 720 of height left,
    // so both sides take 0.75 and the result is 405 x 720.
    const double shrink =
        std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
    return {0, 0, std::max(1, static_cast<int>(width * shrink)),
            std::max(1, static_cast<int>(height * shrink))};
}

WindowBounds::Box WindowBounds::MinimumSize(int width, int height, const std::vector<Box>& usable) {
    Box fitted{0, 0, std::max(1, width), std::max(1, height)};
    // Each pass can only lower a side, so the result fits every screen whatever their order.
    for (const Box& screen : usable) fitted = FitSize(fitted.w, fitted.h, screen, false);
    return fitted;
}

WindowBounds::Box WindowBounds::Centred(int width, int height, const Box& usable) {
    const int below = usable.y + kTitleBarAllowance;
    const int room = usable.h - kTitleBarAllowance;
    return {usable.x + (usable.w - width) / 2, below + std::max(0, (room - height) / 2), width,
            height};
}

std::optional<size_t> WindowBounds::ScreenShowing(const Box& window,
                                                  const std::vector<Box>& usable) {
    for (size_t i = 0; i < usable.size(); ++i) {
        const Box& screen = usable[i];
        // The title bar runs along the client area's top edge: that edge must be on the
        // screen, with room below it to see the window.
        if (window.y < screen.y || window.y > screen.y + screen.h - kMinimumVisible) continue;
        const int left = std::max(window.x, screen.x);
        const int right = std::min(window.x + window.w, screen.x + screen.w);
        // A window narrower than 64 must show its whole width.
        if (right - left >= std::min(kMinimumVisible, window.w)) return i;
    }
    return std::nullopt;
}

WindowBounds::Placement WindowBounds::Place(const Box& size, const std::optional<Box>& remembered,
                                            const std::vector<Box>& usable, bool keepAspect) {
    if (usable.empty()) return {std::max(1, size.w), std::max(1, size.h), {}, {}};
    if (remembered) {
        if (auto screen = ScreenShowing(*remembered, usable)) {
            const Box& on = usable[*screen];
            Box fitted = FitSize(remembered->w, remembered->h, on, false);
            // Moved just enough to lie wholly on that screen, title bar included.
            const int x = std::clamp(remembered->x, on.x, on.x + on.w - fitted.w);
            // The inner max keeps the upper limit from falling below the lower one, which
            // std::clamp requires, on a screen too short for the bar and the window.
            const int y = std::clamp(remembered->y, on.y + kTitleBarAllowance,
                                     std::max(on.y + kTitleBarAllowance, on.y + on.h - fitted.h));
            return {fitted.w, fitted.h, x, y};
        }
    }
    Box fitted = FitSize(size.w, size.h, usable.front(), keepAspect);
    Box centred = Centred(fitted.w, fitted.h, usable.front());
    return {fitted.w, fitted.h, centred.x, centred.y};
}
