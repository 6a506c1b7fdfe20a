#pragma once

#include <cstdint>
#include <vector>

// The corner atlas of a panel shape: a white picture 4R x 2R whose alpha is an antialiased
// disc of radius R on the left half (the fill; a little smaller under an outline) and a ring
// of width W inside it on the right half (the outline). A corner quad shows one quarter of
// either.
class CornerMask {
public:
    // Alpha values, row by row.
    static std::vector<uint8_t> Build(int radius, int outlineWidth);
    // Cover of a pixel whose centre is `distance` pixels from the circle's centre.
    static float Cover(float distance, float radius);
};
