/*
 * Slides the node's rectangle from the anchored position read at the start to the target.
 */
#include "ui/AnimationMoveTo.h"

#include "platform/Node.h"
#include "ui/AnimationTarget.h"
#include "ui/TweenMath.h"

void AnimationMoveTo::StartImpl() {
    _rectTransform = &_target->GetNode().rect;
    _positionStart = _rectTransform->anchoredPosition;
}

void AnimationMoveTo::UpdateImpl(float progress) {
    _rectTransform->anchoredPosition = TweenMath::Mix(_positionStart, _positionEnd, progress);
}

void AnimationMoveTo::FinishImpl() {
    // A finish without a start still needs the rectangle's address.
    if (!_rectTransform) StartImpl();
    _rectTransform->anchoredPosition = _positionEnd;
}
