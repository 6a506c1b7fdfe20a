#include "ui/AnimationMoveGlobalTo.h"

#include "platform/Node.h"
#include "ui/AnimationTarget.h"
#include "ui/TweenMath.h"

void AnimationMoveGlobalTo::StartImpl() {
    _transform = &_target->GetNode();
    _positionStart = _transform->WorldPosition();
}

void AnimationMoveGlobalTo::UpdateImpl(float progress) {
    _transform->SetWorldPosition(TweenMath::Mix(_positionStart, _positionEnd, progress));
}

void AnimationMoveGlobalTo::FinishImpl() {
    if (!_transform) StartImpl();
    // The layout is flat: there is no depth coordinate to reset.
    _transform->SetWorldPosition(_positionEnd);
}
