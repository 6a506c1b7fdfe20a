/*
 * Draws the same fills and copies twice, once with SDL's software renderer on a surface and once
 * with PixelBlend on a plain array, and expects equal pixels. Use sets up the surface for one
 * pixel format, Paint puts the same starting pixels on it, and Differences compares it with the
 * array. SDL collects its drawing commands, so each round must paint, draw, flush and only then
 * compare.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/sdl/PixelBlend.h"

// The renderer writes blended pixels itself only because they come out exactly as SDL's
// software renderer makes them: each blend is checked against SDL's own, over pixels of every
// kind (clear, opaque, in between) and a table of colours and modulations.
namespace {

constexpr int kSide = 64;

class PixelBlendTest : public ::testing::Test {
protected:
    PixelBlendTest() {
        // A fixed seed gives the same pixels on every run, so a failure can be repeated. The
        // generator is shared by both calls below, which makes the two pictures differ.
        std::mt19937 random(17);
        auto pixels = [&] {
            std::vector<uint32_t> out(kSide * kSide);
            for (size_t i = 0; i < out.size(); ++i) {
                uint32_t p = random();
                // Every alpha from clear to opaque appears, with the two ends often.
                uint32_t a = (i % 5 == 0) ? 0 : (i % 5 == 1) ? 255 : (p >> 24);
                out[i] = (a << 24) | (p & 0xFFFFFF);
            }
            return out;
        };
        under = pixels();
        source = pixels();
    }
    ~PixelBlendTest() override { Use(0); }

    // Draws on a surface of `format` (a window's surface may be RGB888, whose top byte is not
    // a colour and is not compared); 0 frees it.
    void Use(Uint32 format) {
        // The renderer goes before the surface it draws on. Both pointers are then cleared, so the
        // destructor's call does not free them again when a new format could not be set up.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
        if (format == 0) return;
        surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, format);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        // The mask leaves the top byte out for RGB888, where it has no meaning: FF102030 and
        // 00102030 then count as equal.
        compared = format == SDL_PIXELFORMAT_RGB888 ? 0x00FFFFFFu : 0xFFFFFFFFu;
    }

    // Writes straight to the surface behind the renderer's back, so no drawing may still be
    // waiting when it is called. Rows are copied one by one because the pitch may be longer than
    // 256 bytes.
    void Paint(const std::vector<uint32_t>& pixels) {
        for (int y = 0; y < kSide; ++y) {
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                        pixels.data() + y * kSide, kSide * 4);
        }
    }
    // How many pixels of the surface differ from `expected`; the first one in `first`.
    int Differences(const std::vector<uint32_t>& expected, std::string& first) {
        int count = 0;
        for (int y = 0; y < kSide; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < kSide; ++x) {
                uint32_t want = expected[static_cast<size_t>(y * kSide + x)];
                // The exclusive or leaves only the bits that differ, and the mask drops those that
                // are not compared.
                if (((row[x] ^ want) & compared) == 0) continue;
                // Only the first difference is written out; the count goes on, to show whether one
                // pixel or the whole picture is wrong.
                if (count++ == 0) {
                    char text[96];
                    std::snprintf(text, sizeof text, "at %d,%d: SDL %08X, ours %08X", x, y, row[x],
                                  want);
                    first = text;
                }
            }
        }
        return count;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    uint32_t compared = 0xFFFFFFFFu;
    std::vector<uint32_t> under;
    std::vector<uint32_t> source;
};

// Used both as fill colours and as modulations. The alphas lie strictly between 0 and 255 and
// include 1 and 254, where rounding errors show most easily.
const PixelBlend::Rgba kColours[] = {
    {0, 0, 0, 153},   {255, 255, 255, 1}, {18, 200, 77, 128},
    {7, 11, 20, 230}, {255, 90, 78, 254}, {79, 195, 247, 64},
};

const Uint32 kFormats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888};

TEST_F(PixelBlendTest, TranslucentFillsMatchSdl) {
    for (Uint32 format : kFormats) {
        Use(format);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        for (const PixelBlend::Rgba& c : kColours) {
            Paint(under);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(renderer, nullptr);
            // Without the flush the fill could still be waiting in SDL's queue, and the surface
            // would be compared as it was painted.
            SDL_RenderFlush(renderer);
            std::vector<uint32_t> ours = under;
            // Rows of several lengths, so both the wide and the single-pixel paths run.
            for (int y = 0; y < kSide; ++y) {
                // The split runs from 0 to 6, so the second piece starts at changing offsets and
                // has 58 to 64 pixels. Row 9 is filled as 2 and then 62; row 7 starts with an
                // empty piece, which must change nothing.
                int split = y % 7;
                PixelBlend::Fill(ours.data() + y * kSide, split, c);
                PixelBlend::Fill(ours.data() + y * kSide + split, kSide - split, c);
            }
            std::string first;
            // The colour parts are bytes, and the stream would print them as characters if they
            // were not turned into int.
            EXPECT_EQ(Differences(ours, first), 0)
                << SDL_GetPixelFormatName(format) << " fill " << int{c.r} << "," << int{c.g} << ","
                << int{c.b} << "," << int{c.a} << ": " << first;
        }
    }
}

TEST_F(PixelBlendTest, CopiesWithAndWithoutModulationMatchSdl) {
    for (Uint32 format : kFormats) {
        Use(format);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        // The texture belongs to the current renderer, so it is made again after each Use and
        // destroyed before the next one.
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STREAMING, kSide, kSide);
        ASSERT_NE(texture, nullptr) << SDL_GetError();
        SDL_UpdateTexture(texture, nullptr, source.data(), kSide * 4);
        // Six colours and the three below make nine modulations. Each is tried blended and copied,
        // on both formats, which gives 36 comparisons.
        std::vector<PixelBlend::Rgba> modulations(std::begin(kColours), std::end(kColours));
        modulations.push_back({255, 255, 255, 255});  // none: the plain blend
        modulations.push_back({255, 255, 255, 100});  // a fade alone
        modulations.push_back({255, 192, 128, 255});  // a tint alone
        for (bool blend : {true, false}) {
            for (const PixelBlend::Rgba& m : modulations) {
                Paint(under);
                SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_SetTextureColorMod(texture, m.r, m.g, m.b);
                SDL_SetTextureAlphaMod(texture, m.a);
                // Texture and surface are both 64 x 64, so nothing is scaled and each source pixel
                // lands on its own place.
                SDL_RenderCopy(renderer, texture, nullptr, nullptr);
                SDL_RenderFlush(renderer);
                std::vector<uint32_t> ours = under;
                // With all four parts at 255 nothing is modulated, and the simpler routes are
                // checked instead: Over for a blend and a plain memory copy for the rest.
                bool plain = m.r == 255 && m.g == 255 && m.b == 255 && m.a == 255;
                for (int y = 0; y < kSide; ++y) {
                    uint32_t* to = ours.data() + y * kSide;
                    const uint32_t* from = source.data() + y * kSide;
                    if (!plain) {
                        int split = y % 7;
                        // Both pictures move on by the same split, so that every pixel is still
                        // blended with its own source.
                        PixelBlend::Modulated(to, from, split, m, blend);
                        PixelBlend::Modulated(to + split, from + split, kSide - split, m, blend);
                    } else if (blend) {
                        PixelBlend::Over(to, from, kSide);
                    } else {
                        // On an RGB888 surface this also copies the source's alpha into the top
                        // byte, which the comparison leaves out.
                        std::memcpy(to, from, kSide * 4);
                    }
                }
                std::string first;
                EXPECT_EQ(Differences(ours, first), 0)
                    << SDL_GetPixelFormatName(format) << (blend ? " blended" : " copied")
                    << " copy modulated by " << int{m.r} << "," << int{m.g} << "," << int{m.b}
                    << "," << int{m.a} << ": " << first;
            }
        }
        SDL_DestroyTexture(texture);
    }
}

}  // namespace
