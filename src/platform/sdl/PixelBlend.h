#pragma once

#include <cstdint>

// Rows of ARGB8888 pixels blended as SDL's software renderer blends them, to the bit, so that
// the node renderer can write them into the surface itself instead of going through SDL's
// generic per-pixel paths (several times slower):
// - Over: a copy with the pixels' own alpha (SDL's blitter for pixel alpha between 32-bit
//   surfaces): a channel becomes (s * a >> 8) + (d * (255 - a) >> 8).
// - Fill: a translucent fill (SDL_BlendFillRect): the colour premultiplied by its alpha,
//   then d * (255 - a) / 255 added.
// - Modulated: a copy with a colour or alpha modulation (SDL's generated blitters): the
//   modulation applied to the source, then, when blending, premultiplied and added to
//   d * (255 - a) / 255; without blending the result replaces the pixel.
class PixelBlend {
public:
    // A colour or modulation as 0..255 channels.
    struct Rgba {
        uint8_t r = 255, g = 255, b = 255, a = 255;
    };

    // Writes `argb` over `count` pixels past the cache (streaming stores), for large fills:
    // the pixels are not read first. Ordered before later reads by Fence().
    static void Stream(uint32_t* to, int count, uint32_t argb);
    static void Fence();
    static void Over(uint32_t* to, const uint32_t* from, int count);
    static void Fill(uint32_t* to, int count, Rgba colour);
    static void Modulated(uint32_t* to, const uint32_t* from, int count, Rgba modulation,
                          bool blend);

    // One pixel of each.
    static uint32_t OverPixel(uint32_t d, uint32_t s);
    static uint32_t FillPixel(uint32_t d, Rgba colour);
    static uint32_t ModulatedPixel(uint32_t d, uint32_t s, Rgba modulation, bool blend);
};
