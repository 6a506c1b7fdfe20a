#include "ui/Animation.h"

#include "ui/AnimationTarget.h"

void Animation::StartWithTarget(AnimationTarget& target) {
    _target = &target;
    StartImpl();
}

void Animation::Update(float dt) {
    _ellapsed += dt;
    if (!ShouldSkipAnimation() && _ellapsed < _duration) {
        UpdateImpl(_ellapsed / _duration);
        return;
    }
    // A skipped animation stays with its runner until its time is up; it finishes only once.
    if (_finishedOnce) return;
    _finishedOnce = true;
    FinishImpl();
    if (_finishCallback) _finishCallback();
}

bool Animation::ShouldSkipAnimation() const { return _target && !_target->AnimationsActive(); }
