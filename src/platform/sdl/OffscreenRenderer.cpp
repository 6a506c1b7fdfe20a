/*
 * Draws a node tree into a surface in memory and returns that surface or writes it as a PNG.
 * SavePng calls Render, which calls Prepare, and Prepare keeps the surface, its software renderer
 * and the node renderer for as long as the size stays the same. These three are built in that
 * order and taken down in reverse, because each one uses the one before it. The fonts do not
 * depend on the size and stay through every rebuild.
 */
#include "platform/sdl/OffscreenRenderer.h"

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/sdl/Canvas.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/ImageLibrary.h"
#include "platform/sdl/NodeRenderer.h"

namespace {
// At this limit on both sides, a picture of 4 bytes a pixel takes 8192 * 8192 * 4 bytes, or 256
// MiB.
constexpr int kMaxSide = 8192;
}

OffscreenRenderer::OffscreenRenderer(const IResources& resources, Log& log,
                                     const std::string& fontFile, Uint32 pixelFormat)
    : _resources(resources),
      _log(log),
      _fonts(std::make_unique<FontLibrary>(log, fontFile)),
      _pixelFormat(pixelFormat) {}

OffscreenRenderer::~OffscreenRenderer() {
    _nodeRenderer.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
}

void OffscreenRenderer::UseOffscreenVideo() {
    // The final 0 keeps a driver the environment has set. SDL picks the driver when video starts,
    // so this has to come before SDL_InitSubSystem.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
}

bool OffscreenRenderer::Prepare(int width, int height) {
    if (_surface && _surface->w == width && _surface->h == height) return true;
    _nodeRenderer.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    // Cleared at once, so that a failure below does not leave a destroyed renderer to be destroyed
    // a second time.
    _renderer = nullptr;
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, _pixelFormat);
    if (!_surface) return false;
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        // With both pointers null again, the next call fails the size test above and builds
        // everything anew.
        SDL_FreeSurface(_surface);
        _surface = nullptr;
        return false;
    }
    _nodeRenderer = std::make_unique<NodeRenderer>(_renderer, _resources, *_fonts, _log);
    _nodeRenderer->SetTargetSurface(_surface);
    return true;
}

SDL_Surface* OffscreenRenderer::Render(const Node& root, Vec2 referenceSize, int width,
                                       int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    if (!Prepare(width, height)) {
        _log.Error(std::string("No offscreen picture: ") + SDL_GetError());
        return nullptr;
    }
    _nodeRenderer->Draw(root, Canvas(referenceSize, width, height));
    // SDL may hold drawing commands back in a queue; presenting carries them out, so the pixels
    // are complete when the caller reads them.
    SDL_RenderPresent(_renderer);
    return _surface;
}

std::string OffscreenRenderer::SavePng(const Node& root, Vec2 referenceSize, int width, int height,
                                       const std::string& file) {
    SDL_Surface* surface = Render(root, referenceSize, width, height);
    if (!surface)
        return "the screenshot cannot be drawn at " + std::to_string(width) + "x" +
               std::to_string(height);
    const ImageLibrary::Functions* images = ImageLibrary::Default().Open(_log);
    if (!images) return "the screenshot cannot be written to " + file + " (no SDL2_image)";
    if (images->savePng(surface, file.c_str()) != 0) {
        return "the screenshot cannot be written to " + file + " (" + SDL_GetError() + ")";
    }
    return {};
}
