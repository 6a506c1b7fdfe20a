#include "platform/sdl/CornerMask.h"

#include <algorithm>
#include <cmath>

float CornerMask::Cover(float distance, float radius) {
    return std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
}

std::vector<uint8_t> CornerMask::Build(int radius, int outlineWidth) {
    int R = std::max(0, radius);
    int size = 2 * R;
    std::vector<uint8_t> alpha(static_cast<size_t>(2 * size) * static_cast<size_t>(size), 0);
    float inner = static_cast<float>(R - outlineWidth);
    // Under an outline the fill stops a pixel inside the outline's outer edge, so that the
    // two soft edges do not stack into a fringe of the fill's colour outside the outline.
    float fillRadius = outlineWidth > 0 ? std::max(0.0f, inner + 1.0f) : static_cast<float>(R);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - R, dy = y + 0.5f - R;
            float d = std::sqrt(dx * dx + dy * dy);
            float disc = Cover(d, static_cast<float>(R));
            float ring = disc - (inner > 0 ? Cover(d, inner) : 0.0f);
            disc = fillRadius < R ? Cover(d, fillRadius) : disc;
            size_t row = static_cast<size_t>(y) * static_cast<size_t>(2 * size);
            alpha[row + static_cast<size_t>(x)] = static_cast<uint8_t>(std::lround(disc * 255));
            alpha[row + static_cast<size_t>(size + x)] =
                static_cast<uint8_t>(std::lround(std::max(0.0f, ring) * 255));
        }
    }
    return alpha;
}
