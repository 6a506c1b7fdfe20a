#pragma once

#include <SDL.h>

#include <memory>

// Owns an SDL texture.
struct SdlTextureDeleter {
    void operator()(SDL_Texture* texture) const {
        if (texture) SDL_DestroyTexture(texture);
    }
};
using SdlTexture = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;

// An ARGB8888 texture holding `pixels`. On the software renderer it is a streaming texture:
// SDL_LockTexture then hands out its pixels to read, so the node renderer can copy and blend
// it itself. Null when the texture cannot be made.
inline SdlTexture CreateArgbTexture(SDL_Renderer* renderer, bool software, int width, int height,
                                    const void* pixels, int pitch) {
    SdlTexture texture(SDL_CreateTexture(
        renderer, SDL_PIXELFORMAT_ARGB8888,
        software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height));
    if (texture && SDL_UpdateTexture(texture.get(), nullptr, pixels, pitch) != 0) texture.reset();
    return texture;
}

// Whether `texture` is one whose ARGB8888 pixels SDL_LockTexture gives (see above).
inline bool IsReadableArgb(SDL_Texture* texture) {
    Uint32 format = 0;
    int access = 0;
    return SDL_QueryTexture(texture, &format, &access, nullptr, nullptr) == 0 &&
           format == SDL_PIXELFORMAT_ARGB8888 && access == SDL_TEXTUREACCESS_STREAMING;
}

// Whether `renderer` is SDL's software renderer.
inline bool IsSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}
