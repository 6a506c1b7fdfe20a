/*
 * Blends the colour of the node's graphic, giving the node a graphic first if it has none.
 */
#include "ui/AnimationTintTo.h"

#include "platform/Node.h"
#include "ui/AnimationTarget.h"
#include "ui/TweenMath.h"

void AnimationTintTo::StartImpl() {
    Node& node = _target->GetNode();
    if (!node.graphic) node.graphic.emplace();
    _colorStart = node.graphic->color;
}

void AnimationTintTo::UpdateImpl(float progress) {
    _target->GetNode().graphic->color = TweenMath::Mix(_colorStart, _colorEnd, progress);
}

void AnimationTintTo::FinishImpl() {
    Node& node = _target->GetNode();
    // A finish can come without StartImpl, so the graphic is made here too.
    if (!node.graphic) node.graphic.emplace();
    node.graphic->color = _colorEnd;
}
