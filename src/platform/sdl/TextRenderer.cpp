/*
 * Draws a laid-out text into one texture and caches it under a key made of the inputs that shape
 * its image. Get answers from the cache when it can; otherwise it runs TextLayout, passes the
 * result to Render and stores the block. Render finds the smallest rectangle around the runs,
 * blends the glyph images onto a surface of that size and makes the texture from it.
 */
#include "platform/sdl/TextRenderer.h"

#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "platform/sdl/FontLibrary.h"

namespace {
// The largest texture side a text may take; a longer block is cut.
constexpr int kMaxSide = 4096;
}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontLibrary& fonts, size_t maxCount,
                           size_t maxBytes)
    : _renderer(renderer), _fonts(fonts), _cache(maxCount, maxBytes) {
    _software = IsSoftwareRenderer(renderer);
}

const TextRenderer::Block* TextRenderer::Get(const std::string& markup, bool bold,
                                             const TextBox& box, SDL_Color colour) {
    if (markup.empty() || box.width <= 0 || box.height <= 0 || !_fonts.IsReady()) return nullptr;
    uint32_t rgb = (uint32_t{colour.r} << 16) | (uint32_t{colour.g} << 8) | colour.b;
    // The key is made in a buffer kept from call to call: a frame looks up every text.
    std::string& key = _key;
    key.clear();
    // The markup goes last because it may itself hold a '|'; the fields before it are numbers and
    // cannot, so two different requests do not share a key.
    fmt::format_to(std::back_inserter(key), "{}|{}|{}|{}|{}|{}|{}|{}|{:06x}|", box.pixelSize,
                   box.minimumPixelSize, box.width, box.height, bold ? 1 : 0, box.wrap ? 1 : 0,
                   static_cast<int>(box.align), static_cast<int>(box.verticalAlign), rgb);
    key += markup;
    // A block without a texture is kept too, so a blank text is not laid out again on each call.
    if (Block* found = _cache.Find(key)) return found->texture ? found : nullptr;
    TextLayoutResult layout = TextLayout::Layout(markup, bold, box, _fonts);
    Block block = Render(layout, colour);
    // Four bytes a pixel: 200 by 50 weighs 40000. A block without a texture has empty bounds, so
    // the floor of 64 below gives it some weight against the byte limit.
    size_t bytes = static_cast<size_t>(block.bounds.w) * static_cast<size_t>(block.bounds.h) * 4;
    Block& stored = _cache.Insert(key, std::move(block), std::max<size_t>(bytes, 64));
    return stored.texture ? &stored : nullptr;
}

TextRenderer::Block TextRenderer::Render(const TextLayoutResult& layout, SDL_Color colour) {
    Block block;
    block.fits = layout.fits;
    block.pixelSize = layout.pixelSize;
    if (layout.lines.empty()) return block;
    ++_renders;

    // The bounds of all the runs; the glyph images are a font height tall.
    TTF_Font* regular = _fonts.Get(layout.pixelSize, false);
    int glyphHeight = regular ? TTF_FontHeight(regular) : layout.lineHeight;
    // These starting values give way to the first run; when there are no runs, `left` stays above
    // `right` and the check below returns an empty block.
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const LaidOutLine& line : layout.lines) {
        for (const LaidOutRun& run : line.runs) {
            left = std::min(left, run.x);
            right = std::max(right, run.x + run.width);
            top = std::min(top, line.y);
            bottom = std::max(bottom, line.y + std::max(glyphHeight, layout.lineHeight));
        }
    }
    if (left >= right || top >= bottom) return block;
    // Cutting at the right and the bottom keeps the beginning of the text.
    right = std::min(right, left + kMaxSide);
    bottom = std::min(bottom, top + kMaxSide);
    int w = right - left, h = bottom - top;

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return block;
    // The colour with no cover: blending glyphs of that colour onto it keeps the colour and
    // adds up the cover where runs touch.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, 0));
    const SDL_Color opaque{colour.r, colour.g, colour.b, 255};
    for (const LaidOutLine& line : layout.lines) {
        for (const LaidOutRun& run : line.runs) {
            // A run of spaces has nothing to draw, and its width is already part of the positions
            // of the runs after it.
            if (run.text.find_first_not_of(' ') == std::string::npos) continue;
            TTF_Font* font = _fonts.Get(layout.pixelSize, run.bold);
            if (!font) continue;
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.text.c_str(), opaque);
            if (!glyphs) continue;
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
            // Runs are placed relative to the box, but the surface starts at the bounds: with
            // `left` at 30, a run at 45 goes to 15.
            SDL_Rect at{run.x - left, line.y - top, glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, surface, &at);
            SDL_FreeSurface(glyphs);
        }
    }
    block.texture = CreateArgbTexture(_renderer, _software, w, h, surface->pixels, surface->pitch);
    SDL_FreeSurface(surface);
    if (!block.texture) return block;
    SDL_SetTextureBlendMode(block.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(block.texture.get(), SDL_ScaleModeLinear);
    // Set only once there is a texture, so the other returns leave the bounds empty.
    block.bounds = {left, top, w, h};
    return block;
}
