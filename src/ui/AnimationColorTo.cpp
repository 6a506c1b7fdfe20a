/*
 * Blends a node's graphic from its colour at the start to the end colour.
 */
#include "ui/AnimationColorTo.h"

#include "platform/Node.h"
#include "ui/AnimationTarget.h"
#include "ui/TweenMath.h"

void AnimationColorTo::StartImpl() {
    Node& node = _target->GetNode();
    if (!node.graphic) node.graphic.emplace();
    // Points into the node, so the node must keep this graphic while the tween runs.
    _image = &*node.graphic;
    _colorStart = _image->color;
}

void AnimationColorTo::UpdateImpl(float progress) {
    _image->color = TweenMath::Mix(_colorStart, _colorEnd, progress);
}

void AnimationColorTo::FinishImpl() {
    if (!_image) StartImpl();
    _image->color = _colorEnd;
}
