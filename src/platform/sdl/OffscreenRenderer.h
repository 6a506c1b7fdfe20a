#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/Math.h"

class FontLibrary;
class IResources;
class Log;
class Node;
class NodeRenderer;

// Draws node trees without a window: SDL's software renderer on a surface of a given size,
// with the same NodeRenderer the window uses. The script runner's screenshots and the render
// benchmark use it; no display is needed.
class OffscreenRenderer {
public:
    // The picture is ARGB8888 unless `pixelFormat` says otherwise (RGB888, as a window's).
    OffscreenRenderer(const IResources& resources, Log& log, const std::string& fontFile = {},
                      Uint32 pixelFormat = SDL_PIXELFORMAT_ARGB8888);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Makes SDL's video use its offscreen driver unless the environment chose one, and starts
    // it; drawing works even when that fails.
    static void UseOffscreenVideo();

    // Draws `root` (laid out at `referenceSize`) on a `width` x `height` picture; the result
    // stays valid until the next call. Null when the picture cannot be made.
    SDL_Surface* Render(const Node& root, Vec2 referenceSize, int width, int height);
    // Renders and writes a PNG; answers an error text, or empty text on success.
    std::string SavePng(const Node& root, Vec2 referenceSize, int width, int height,
                        const std::string& file);

    // The renderer of the current size (null before the first Render).
    NodeRenderer* Renderer() { return _nodeRenderer.get(); }

private:
    bool Prepare(int width, int height);

    const IResources& _resources;
    Log& _log;
    std::unique_ptr<FontLibrary> _fonts;
    Uint32 _pixelFormat;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<NodeRenderer> _nodeRenderer;
};
