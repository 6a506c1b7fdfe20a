#pragma once

#include "platform/Math.h"

// How a button's panel answers the pointer: a little lighter while a mouse rests on it, darker
// while it is held down (the accent #4FC3F7 held is close to the style guide's pressed
// #2F8FD8). A button that cannot be used does neither.
namespace ButtonLook {
inline constexpr float kHoverLighten = 0.14f;
inline constexpr float kPressedDarken = 0.26f;

constexpr Color Shade(Color fill, bool hovered, bool pressed) {
    if (pressed) {
        const float k = 1.0f - kPressedDarken;
        return {fill.r * k, fill.g * k, fill.b * k, fill.a};
    }
    if (hovered) {
        const float k = kHoverLighten;
        // A clear panel (a die's tap area) shows a faint light instead of nothing.
        const float a = fill.a < 0.05f ? 0.10f : fill.a;
        return {fill.r + (1 - fill.r) * k, fill.g + (1 - fill.g) * k, fill.b + (1 - fill.b) * k, a};
    }
    return fill;
}
}  // namespace ButtonLook
