/*
 * Fades by blending the node's opacity from the value read at the start, and writes the exact
 * target at the finish.
 */
#include "ui/AnimationFadeTo.h"

#include "platform/Node.h"
#include "ui/AnimationTarget.h"
#include "ui/TweenMath.h"

void AnimationFadeTo::StartImpl() {
    _opacityStart = _target->GetNode().opacity;
}

void AnimationFadeTo::UpdateImpl(float progress) {
    _target->GetNode().opacity = TweenMath::Mix(_opacityStart, _opacityEnd, progress);
}

void AnimationFadeTo::FinishImpl() {
    _target->GetNode().opacity = _opacityEnd;
}
