#pragma once

#include "platform/Math.h"

// Maps the scene's reference layout (layout units, y down) onto the output in pixels: scaled
// to fit (ViewFit: never so small that text cannot be read), centred; the scene draws its
// background over the rest of the output. The layout origin sits on a
// whole pixel so that unscaled pictures and text stay crisp.
class Canvas {
public:
    Canvas() = default;
    Canvas(Vec2 referenceSize, int outputWidth, int outputHeight);

    // Output pixels per layout unit.
    float Scale() const { return _scale; }
    // Output pixel position of the layout origin.
    Vec2 Offset() const { return _offset; }
    // The reference layout's area on the output, in pixels.
    Rect Viewport() const;
    int OutputWidth() const { return _outputWidth; }
    int OutputHeight() const { return _outputHeight; }

    Vec2 ToPixels(Vec2 layout) const {
        return {_offset.x + layout.x * _scale, _offset.y + layout.y * _scale};
    }
    Rect ToPixels(const Rect& layout) const;
    Vec2 ToLayout(Vec2 pixels) const;

private:
    Vec2 _referenceSize{540, 960};
    int _outputWidth = 540;
    int _outputHeight = 960;
    float _scale = 1.0f;
    Vec2 _offset{};
};
