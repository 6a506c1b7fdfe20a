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
