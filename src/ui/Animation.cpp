#include "ui/Animation.h"

#include <algorithm>

#include "ui/AnimationTarget.h"

void Animation::StartWithTarget(AnimationTarget& target) {
    _target = &target;
    StartImpl();
}

void Animation::Update(float dt) {
    _ellapsed += dt;
    // A skipped animation stays with its runner until its time is up but is done: it neither
    // finishes again nor goes back to interpolating when animations are switched on again.
    if (_finishedOnce) return;
    if (!ShouldSkipAnimation() && _ellapsed < _duration) {
        UpdateImpl(_ellapsed / _duration);
        return;
    }
    _finishedOnce = true;
    FinishImpl();
    if (_finishCallback) _finishCallback();
}

void Animation::UpdateToEnd() {
    _ellapsed = _duration;
    Update(0.0f);
}

bool Animation::ShouldSkipAnimation() const {
    return _target && !_target->AnimationsActive();
}

bool Animation::LargestScaleOf(const std::vector<std::unique_ptr<Animation>>& animations,
                               size_t from, Vec3& largest) {
    bool scales = false;
    for (size_t i = from; i < animations.size(); ++i) {
        Vec3 one;
        if (!animations[i] || !animations[i]->LargestScale(one)) continue;
        largest = scales ? Vec3{std::max(largest.x, one.x), std::max(largest.y, one.y),
                                std::max(largest.z, one.z)}
                         : one;
        scales = true;
    }
    return scales;
}
