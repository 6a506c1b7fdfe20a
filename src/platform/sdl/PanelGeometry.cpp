#include "platform/sdl/PanelGeometry.h"

#include <algorithm>
#include <cmath>

PanelGeometry::Shape PanelGeometry::Snap(const SDL_FRect& rect, float radius, float outlineWidth) {
    Shape s;
    int x0 = static_cast<int>(std::lround(rect.x)), y0 = static_cast<int>(std::lround(rect.y));
    int x1 = static_cast<int>(std::lround(rect.x + rect.w));
    int y1 = static_cast<int>(std::lround(rect.y + rect.h));
    s.rect = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    int half = std::min(s.rect.w, s.rect.h) / 2;
    s.radius = std::clamp(static_cast<int>(std::lround(radius)), 0, half);
    // A visible outline is at least one pixel wide.
    s.outlineWidth =
        outlineWidth > 0 ? std::clamp(static_cast<int>(std::lround(outlineWidth)), 1, half) : 0;
    return s;
}

void PanelGeometry::Clear() {
    solidVertices.clear();
    solidIndices.clear();
    cornerVertices.clear();
    cornerIndices.clear();
}

void PanelGeometry::AddSolid(int x0, int y0, int x1, int y1, SDL_Color color) {
    if (x1 <= x0 || y1 <= y0) return;
    int first = static_cast<int>(solidVertices.size());
    auto fx = [](int v) { return static_cast<float>(v); };
    solidVertices.push_back({{fx(x0), fx(y0)}, color, {0, 0}});
    solidVertices.push_back({{fx(x1), fx(y0)}, color, {0, 0}});
    solidVertices.push_back({{fx(x1), fx(y1)}, color, {0, 0}});
    solidVertices.push_back({{fx(x0), fx(y1)}, color, {0, 0}});
    solidIndices.insert(solidIndices.end(),
                        {first, first + 1, first + 2, first, first + 2, first + 3});
}

void PanelGeometry::AddCorner(int x0, int y0, int x1, int y1, float u0, float v0, float u1,
                              float v1, SDL_Color color) {
    int first = static_cast<int>(cornerVertices.size());
    auto fx = [](int v) { return static_cast<float>(v); };
    cornerVertices.push_back({{fx(x0), fx(y0)}, color, {u0, v0}});
    cornerVertices.push_back({{fx(x1), fx(y0)}, color, {u1, v0}});
    cornerVertices.push_back({{fx(x1), fx(y1)}, color, {u1, v1}});
    cornerVertices.push_back({{fx(x0), fx(y1)}, color, {u0, v1}});
    cornerIndices.insert(cornerIndices.end(),
                         {first, first + 1, first + 2, first, first + 2, first + 3});
}

void PanelGeometry::Add(const Shape& shape, SDL_Color fill, SDL_Color outline) {
    const SDL_Rect& r = shape.rect;
    if (r.w <= 0 || r.h <= 0) return;
    int x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    int R = shape.radius;
    int W = shape.outlineWidth;
    // The corners' quarters of the atlas (4R x 2R): fill on the left half, outline on the
    // right, each quarter matching the corner it draws.
    auto corners = [&](float uOffset, SDL_Color color) {
        if (R <= 0) return;
        float u = uOffset, h = 0.5f;
        AddCorner(x0, y0, x0 + R, y0 + R, u, 0, u + 0.25f, h, color);
        AddCorner(x1 - R, y0, x1, y0 + R, u + 0.25f, 0, u + 0.5f, h, color);
        AddCorner(x1 - R, y1 - R, x1, y1, u + 0.25f, h, u + 0.5f, 1, color);
        AddCorner(x0, y1 - R, x0 + R, y1, u, h, u + 0.25f, 1, color);
    };
    if (fill.a > 0) {
        AddSolid(x0 + R, y0, x1 - R, y1, fill);
        AddSolid(x0, y0 + R, x0 + R, y1 - R, fill);
        AddSolid(x1 - R, y0 + R, x1, y1 - R, fill);
        corners(0.0f, fill);
    }
    if (W > 0 && outline.a > 0) {
        AddSolid(x0 + R, y0, x1 - R, y0 + W, outline);
        AddSolid(x0 + R, y1 - W, x1 - R, y1, outline);
        AddSolid(x0, y0 + std::max(R, W), x0 + W, y1 - std::max(R, W), outline);
        AddSolid(x1 - W, y0 + std::max(R, W), x1, y1 - std::max(R, W), outline);
        if (R < W) {
            // Corners smaller than the outline: the piece between the arc and the side band.
            AddSolid(x0, y0 + R, x0 + R, y0 + W, outline);
            AddSolid(x1 - R, y0 + R, x1, y0 + W, outline);
            AddSolid(x0, y1 - W, x0 + R, y1 - R, outline);
            AddSolid(x1 - R, y1 - W, x1, y1 - R, outline);
        }
        corners(0.5f, outline);
    }
}
