/*
 * Cuts rounded rectangles into plain rectangles and corner squares that can be copied pixel for
 * pixel. Snap comes first: it puts the shape on whole pixels and limits the radius, and Add then
 * splits the result without rounding again. Add only appends, so the pieces of several shapes
 * gather in the same lists until Clear.
 */
#include "platform/sdl/PanelGeometry.h"

#include <algorithm>
#include <cmath>

PanelGeometry::Shape PanelGeometry::Snap(const SDL_FRect& rect, float radius, float outlineWidth) {
    Shape s;
    // Edges are rounded, not sizes, so shapes that share an edge still share it afterwards: x 0.4
    // with width 10.3 covers 0 to 11, and a neighbour starting at 10.7 starts at 11.
    int x0 = static_cast<int>(std::lround(rect.x)), y0 = static_cast<int>(std::lround(rect.y));
    int x1 = static_cast<int>(std::lround(rect.x + rect.w));
    int y1 = static_cast<int>(std::lround(rect.y + rect.h));
    s.rect = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    // Keeps opposite corners from overlapping: a 5 x 20 rectangle gives 2, so a radius of 9
    // becomes 2.
    int half = std::min(s.rect.w, s.rect.h) / 2;
    s.radius = std::clamp(static_cast<int>(std::lround(radius)), 0, half);
    // A visible outline is at least one pixel wide.
    s.outlineWidth =
        outlineWidth > 0 ? std::clamp(static_cast<int>(std::lround(outlineWidth)), 1, half) : 0;
    return s;
}

void PanelGeometry::Clear() {
    fillRects.clear();
    outlineRects.clear();
    corners.clear();
}

void PanelGeometry::AddRect(std::vector<SDL_Rect>& rects, int x0, int y0, int x1, int y1) {
    // Drops empty pieces, such as the middle column when the radius is exactly half the width.
    if (x1 > x0 && y1 > y0) rects.push_back({x0, y0, x1 - x0, y1 - y0});
}

void PanelGeometry::Add(const Shape& shape, SDL_Color fill, SDL_Color outline) {
    const SDL_Rect& r = shape.rect;
    if (r.w <= 0 || r.h <= 0) return;
    int x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    int R = shape.radius;
    int W = shape.outlineWidth;
    // The corners' quarters of the atlas (4R x 2R): fill on the left half, outline on the
    // right, each quarter matching the corner it draws.
    auto addCorners = [&](int atlasX, bool isOutline) {
        if (R <= 0) return;
        corners.push_back({{atlasX, 0, R, R}, {x0, y0, R, R}, isOutline});
        corners.push_back({{atlasX + R, 0, R, R}, {x1 - R, y0, R, R}, isOutline});
        corners.push_back({{atlasX + R, R, R, R}, {x1 - R, y1 - R, R, R}, isOutline});
        corners.push_back({{atlasX, R, R, R}, {x0, y1 - R, R, R}, isOutline});
    };
    if (fill.a > 0) {
        // The pieces never overlap, as a translucent fill would show darker there. At 100 x 40
        // with R = 10 they are an 80 x 40 middle and two 10 x 20 sides.
        AddRect(fillRects, x0 + R, y0, x1 - R, y1);
        AddRect(fillRects, x0, y0 + R, x0 + R, y1 - R);
        AddRect(fillRects, x1 - R, y0 + R, x1, y1 - R);
        addCorners(0, false);
    }
    if (W > 0 && outline.a > 0) {
        AddRect(outlineRects, x0 + R, y0, x1 - R, y0 + W);
        AddRect(outlineRects, x0 + R, y1 - W, x1 - R, y1);
        // The side bands begin below the corner or the top band, whichever is taller: at 10 for R
        // = 10, W = 2, but at 3 for R = 1, W = 3.
        AddRect(outlineRects, x0, y0 + std::max(R, W), x0 + W, y1 - std::max(R, W));
        AddRect(outlineRects, x1 - W, y0 + std::max(R, W), x1, y1 - std::max(R, W));
        if (R < W) {
            // Corners smaller than the outline: the piece between the arc and the side band.
            AddRect(outlineRects, x0, y0 + R, x0 + R, y0 + W);
            AddRect(outlineRects, x1 - R, y0 + R, x1, y0 + W);
            AddRect(outlineRects, x0, y1 - W, x0 + R, y1 - R);
            AddRect(outlineRects, x1 - R, y1 - W, x1, y1 - R);
        }
        addCorners(2 * R, true);
    }
}
