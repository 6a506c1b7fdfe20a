#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// Rounded rectangles, filled and outlined, in pieces on whole pixels: the straight parts are
// rectangles, and the four corners are squares copied from a corner atlas (CornerMask) that
// holds their antialiased curve. Pieces on whole pixels are drawn exactly by every renderer,
// the software one included, so neighbouring parts meet without seams. (Triangles through
// SDL_RenderGeometry would do too, but SDL's software renderer rasterises textured triangles
// about ten times slower than it copies rectangles.)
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
    // Adds the pieces of `shape`: the fill (when its alpha is not 0), then the outline along
    // the inside of the edge (when the shape has one and its alpha is not 0).
    void Add(const Shape& shape, SDL_Color fill, SDL_Color outline);

    // The straight parts of the fill and of the outline.
    std::vector<SDL_Rect> fillRects;
    std::vector<SDL_Rect> outlineRects;
    // A corner: a square of the atlas of CornerMask(radius, width) and where it goes.
    struct Corner {
        SDL_Rect source;
        SDL_Rect dest;
        bool outline;
    };
    std::vector<Corner> corners;

private:
    static void AddRect(std::vector<SDL_Rect>& rects, int x0, int y0, int x1, int y1);
};
