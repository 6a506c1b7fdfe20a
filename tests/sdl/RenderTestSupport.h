/*
 * Reduces surface pixels and float colours to the same 8-bit Rgb, so that a test can compare a
 * rendered pixel with an expected colour within a tolerance.
 */
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "platform/Math.h"

// Reading the pixels of a rendered ARGB8888 picture in tests.
namespace RenderTestSupport {

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline Rgb PixelAt(SDL_Surface* surface, int x, int y) {
    // The pitch counts bytes and may exceed four times the width, so the row is found through a
    // byte pointer before it is read as 32-bit pixels. Nothing checks x and y, which must lie
    // inside the surface.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
}

inline Rgb ToRgb(const Color& c) {
    // The cast truncates, so adding a half first rounds to the nearest level: 0.5 gives 127.5 +
    // 0.5 = 128.
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
            static_cast<int>(c.b * 255 + 0.5f)};
}

inline bool Near(const Rgb& a, const Rgb& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// How many pixels of the rectangle (in pixels, clamped to the picture) differ from `colour`.
inline int CountDifferent(SDL_Surface* surface, const Rect& r, const Rgb& colour) {
    int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    int x1 = std::min(surface->w, static_cast<int>(r.x + r.w));
    int y1 = std::min(surface->h, static_cast<int>(r.y + r.h));
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        // The right and bottom edges are exclusive, so a rectangle that is empty or wholly outside
        // the picture counts 0.
        for (int x = x0; x < x1; ++x) count += !Near(PixelAt(surface, x, y), colour);
    }
    return count;
}

}  // namespace RenderTestSupport
