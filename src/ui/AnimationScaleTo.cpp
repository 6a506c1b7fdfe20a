/*
 * Blends the node's scale between the value read at the start and the target, and reports the
 * larger of the two per axis.
 */
#include "ui/AnimationScaleTo.h"

#include <algorithm>
#include <cmath>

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

bool AnimationScaleTo::LargestScale(Vec3& largest) const {
    // Before it starts, the start is not known yet: the end stands for both.
    const Vec3& start = _started ? _scaleStart : _scaleEnd;
    // Signs are dropped and progress is ignored: once started, going from 2 to 1 gives 2
    // throughout, and -3 counts as 3.
    largest = {std::max(std::fabs(start.x), std::fabs(_scaleEnd.x)),
               std::max(std::fabs(start.y), std::fabs(_scaleEnd.y)),
               std::max(std::fabs(start.z), std::fabs(_scaleEnd.z))};
    return true;
}
