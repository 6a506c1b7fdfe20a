#include "ui/AnimationScaleTo.h"

#include "platform/Node.h"
#include "ui/AnimationTarget.h"
#include "ui/TweenMath.h"

void AnimationScaleTo::StartImpl() {
    _scaleStart = _target->GetNode().scale;
    _started = true;
}

void AnimationScaleTo::UpdateImpl(float progress) {
    _target->GetNode().scale = TweenMath::Mix(_scaleStart, _scaleEnd, progress);
}

void AnimationScaleTo::FinishImpl() {
    _target->GetNode().scale = _scaleEnd;
}
