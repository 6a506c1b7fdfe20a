/*
 * Resizes a node to the screen's visible area, or to a box of fixed shape that covers it. Attach
 * centres the node and gives it at least the minimum size, then Apply corrects it at Start and on
 * later updates. The arithmetic sits in SizeFor, which touches no node.
 */
#include "ui/ScreenFill.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/ScreenMetrics.h"
#include "platform/ViewFit.h"

ScreenFill& ScreenFill::Attach(Node& node, Mode mode, float aspect, Vec2 minimum) {
    node.rect.anchorMin = node.rect.anchorMax = node.rect.pivot = {0.5f, 0.5f};
    node.rect.anchoredPosition = {0, 0};
    auto& fill = node.AddBehaviour<ScreenFill>(mode, aspect);
    fill._minimum = minimum;
    node.rect.sizeDelta = {std::max(minimum.x, node.rect.sizeDelta.x),
                           std::max(minimum.y, node.rect.sizeDelta.y)};
    return fill;
}

Vec2 ScreenFill::SizeFor(Mode mode, float aspect, Vec2 minimum, Vec2 reference, Vec2 output) {
    Vec2 visible = ViewFit::VisibleArea(reference, output);
    // Raised before the shape is applied, so neither side of the result falls below the minimum.
    visible = {std::max(visible.x, minimum.x), std::max(visible.y, minimum.y)};
    if (mode == Mode::Fill || aspect <= 0) return visible;
    // The picture keeps its shape: as wide as the area or as tall, whichever covers it.
    if (visible.x / visible.y > aspect) return {visible.x, visible.x / aspect};
    // An area narrower than the picture: 900 by 1600 at an aspect of 1.5 becomes 2400 by 1600,
    // overflowing left and right.
    return {visible.y * aspect, visible.y};
}

void ScreenFill::Update(float) {
    Apply();
}

void ScreenFill::Apply() {
    Engine& engine = GetEngine();
    const ScreenMetrics& screen = engine.GetPlatform().screen;
    const Vec2 output{static_cast<float>(screen.widthPixels),
                      static_cast<float>(screen.heightPixels)};
    const Vec2 reference = engine.ReferenceSize();
    // The stored sizes start at -1, so the first call gets past this.
    if (output == _lastOutput && reference == _lastReference) return;
    _lastOutput = output;
    _lastReference = reference;
    GetNode().rect.sizeDelta = SizeFor(_mode, _aspect, _minimum, reference, output);
}
