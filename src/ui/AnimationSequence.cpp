#include "ui/AnimationSequence.h"

#include <cmath>

#include "platform/Log.h"
#include "ui/AnimationTarget.h"

AnimationSequence::AnimationSequence(std::vector<std::unique_ptr<Animation>> animations)
    : Animation(0.0f) {
    for (auto& a : animations) AddAnimation(std::move(a));
}

void AnimationSequence::AddAnimation(std::unique_ptr<Animation> action) {
    _duration += action->GetDuration();
    _animations.push_back(std::move(action));
}

void AnimationSequence::StartImpl() {
    if (_animations.empty()) {
        // Running an empty sequence is a programming error; finish it harmlessly.
        Log::Global().Error("An empty animation sequence was run");
        return;
    }
    _animations[_head]->StartWithTarget(*_target);
    _starting = true;
    Update(0.0f);
    _starting = false;
    if (_ellapsed >= _duration) _ellapsed = std::nextafter(_duration, -1.0f);
}

void AnimationSequence::Update(float dt) {
    _ellapsed += dt;
    uint64_t clearAtStart = _target ? _target->ClearCount() : 0;
    auto hidden = [&] { return _target && _target->ClearCount() != clearAtStart; };
    // Drops the finished head child and starts the next; false when the sequence must stop
    // for this tick.
    auto nextHead = [&] {
        if (hidden()) return false;
        _animations[_head].reset();
        ++_head;
        if (_head == _animations.size()) return false;
        _animations[_head]->StartWithTarget(*_target);
        return !hidden();
    };
    // Gives the head child all of its remaining time, which always finishes it.
    auto finishHead = [&] {
        _animations[_head]->UpdateToEnd();
        return nextHead();
    };
    while (_head < _animations.size()) {
        Animation& child = *_animations[_head];
        float remaining = child.GetDuration() - child.GetEllapsed();
        // No child receives time when the sequence is run; after that, a child with no time
        // left (a trailing callback) runs even when the step is used up exactly.
        if (_starting || (dt <= 0.0f && remaining > 0.0f)) break;
        if (dt < remaining) {
            child.Update(dt);
            // Float rounding can finish a child on a step just below its remaining time; the
            // next child then starts in this tick, as it would have with the exact time.
            if (!child.IsFinished() || !nextHead()) break;
            dt = 0.0f;
            continue;
        }
        if (!finishHead()) break;
        dt -= remaining;
    }
    if (hidden() || _starting) return;
    if (_head < _animations.size() && _ellapsed >= _duration) {
        // Float rounding: the sequence's own clock is used up but children remain; they all
        // run now, in order, so the closing callback is never lost or late.
        while (_head < _animations.size()) {
            if (!finishHead()) break;
        }
        if (hidden()) return;
    }
    if (_head >= _animations.size()) {
        if (_ellapsed < _duration) _ellapsed = _duration;
    } else if (_ellapsed >= _duration) {
        _ellapsed = std::nextafter(_duration, -1.0f);
    }
}

bool AnimationSequence::LargestScale(Vec3& largest) const {
    return Animation::LargestScaleOf(_animations, _head, largest);
}
