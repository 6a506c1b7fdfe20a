#pragma once

#include <algorithm>

#include "platform/Math.h"

// How a scene's reference layout fits a screen of another shape: scaled as large as it fits,
// centred, the rest of the screen around it. The scene can reach that rest (its background,
// a wider arrangement) through VisibleArea. The scale never drops below kMinimumScale, where
// the layout's smallest text (17 units) would fall under 11 pixels: a smaller screen shows
// the middle of the layout at that scale instead of text no one can read.
class ViewFit {
public:
    static constexpr float kMinimumScale = 11.0f / 17.0f;

    // Output pixels per layout unit; 1 for an empty reference or output.
    static float Scale(Vec2 reference, Vec2 output) {
        if (reference.x <= 0 || reference.y <= 0 || output.x <= 0 || output.y <= 0) return 1.0f;
        return std::max(kMinimumScale, std::min(output.x / reference.x, output.y / reference.y));
    }
    // The layout units the whole output shows, centred on the reference layout: at least the
    // reference size along the axis that fits it, more along the other.
    static Vec2 VisibleArea(Vec2 reference, Vec2 output) {
        const float scale = Scale(reference, output);
        if (output.x <= 0 || output.y <= 0) return reference;
        return {output.x / scale, output.y / scale};
    }
};
