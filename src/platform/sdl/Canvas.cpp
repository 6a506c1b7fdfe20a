/*
 * Fixes one scale and one offset in the constructor and derives the rectangles and point
 * conversions from them, so ToLayout undoes ToPixels.
 */
#include "platform/sdl/Canvas.h"

#include <cmath>

#include "platform/ViewFit.h"

Canvas::Canvas(Vec2 referenceSize, int outputWidth, int outputHeight)
    : _referenceSize(referenceSize), _outputWidth(outputWidth), _outputHeight(outputHeight) {
    // A side of zero or less gives scale 1 and no offset, which keeps the division in ToLayout
    // defined.
    if (referenceSize.x <= 0 || referenceSize.y <= 0 || outputWidth <= 0 || outputHeight <= 0) {
        _scale = 1.0f;
        _offset = {};
        return;
    }
    _scale = ViewFit::Scale(referenceSize,
                            {static_cast<float>(outputWidth), static_cast<float>(outputHeight)});
    // A scaled width of 540 in an output of 1001 leaves 230.5 on each side, floored to 230.
    _offset = {std::floor((outputWidth - referenceSize.x * _scale) * 0.5f),
               std::floor((outputHeight - referenceSize.y * _scale) * 0.5f)};
}

Rect Canvas::Viewport() const {
    return {_offset.x, _offset.y, _referenceSize.x * _scale, _referenceSize.y * _scale};
}

Rect Canvas::ToPixels(const Rect& layout) const {
    Vec2 p = ToPixels(Vec2{layout.x, layout.y});
    return {p.x, p.y, layout.w * _scale, layout.h * _scale};
}

Vec2 Canvas::ToLayout(Vec2 pixels) const {
    return {(pixels.x - _offset.x) / _scale, (pixels.y - _offset.y) / _scale};
}
