#pragma once

#include <SDL.h>

#include <string>

#include "platform/sdl/LruCache.h"
#include "platform/sdl/SdlTexture.h"
#include "platform/sdl/TextLayout.h"

class FontLibrary;

// Turns a text in its box into one texture in its colour, laid out by TextLayout, and keeps
// the recent ones in a cache bounded by count and bytes, so that a text that does not change
// costs one copy per frame.
class TextRenderer {
public:
    static constexpr size_t kDefaultMaxCount = 512;
    static constexpr size_t kDefaultMaxBytes = 24u << 20;

    // A rendered text: the texture covers `bounds` of the box (pixels from its top left).
    struct Block {
        SdlTexture texture;
        SDL_Rect bounds{};
        bool fits = true;
        int pixelSize = 0;
    };

    TextRenderer(SDL_Renderer* renderer, FontLibrary& fonts, size_t maxCount = kDefaultMaxCount,
                 size_t maxBytes = kDefaultMaxBytes);

    // The block for `markup` in `box` in `colour` (its alpha is not used); null when there is
    // nothing to draw.
    const Block* Get(const std::string& markup, bool bold, const TextBox& box,
                     SDL_Color colour = {255, 255, 255, 255});

    const LruCache<std::string, Block>& Cache() const { return _cache; }
    LruCache<std::string, Block>& Cache() { return _cache; }
    uint64_t RenderCount() const { return _renders; }

private:
    Block Render(const TextLayoutResult& layout, SDL_Color colour);

    SDL_Renderer* _renderer;
    FontLibrary& _fonts;
    LruCache<std::string, Block> _cache;
    uint64_t _renders = 0;
    bool _software = false;
    std::string _key;
};
