#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// Rounded rectangles, filled and outlined, as axis-aligned quads on whole pixels for
// SDL_RenderGeometry: the straight parts are plain coloured quads, and the four corners are
// textured quads that take their antialiased curve from a corner atlas (CornerMask). Quads
// that sit on whole pixels are drawn exactly by every renderer, the software one included
// (it fills them as rectangles), so neighbouring parts meet without seams.
class PanelGeometry {
  public:
    // Corner radius and outline width in whole pixels, as the panel is drawn.
    struct Shape {
        SDL_Rect rect{};
        int radius = 0;
        int outlineWidth = 0;
    };

    // Snaps a rectangle in pixels to whole pixels and the radius and width to what fits.
    static Shape Snap(const SDL_FRect& rect, float radius, float outlineWidth);

    void Clear();
    // Adds the quads of `shape`: the fill (when its alpha is not 0), then the outline along
    // the inside of the edge (when the shape has one and its alpha is not 0).
    void Add(const Shape& shape, SDL_Color fill, SDL_Color outline);

    // Plain quads (no texture).
    std::vector<SDL_Vertex> solidVertices;
    std::vector<int> solidIndices;
    // Corner quads, with texture coordinates into the atlas of CornerMask(radius, width).
    std::vector<SDL_Vertex> cornerVertices;
    std::vector<int> cornerIndices;

  private:
    void AddSolid(int x0, int y0, int x1, int y1, SDL_Color color);
    void AddCorner(int x0, int y0, int x1, int y1, float u0, float v0, float u1, float v1,
                   SDL_Color color);
};
