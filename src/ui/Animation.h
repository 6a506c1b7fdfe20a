#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Math.h"

class AnimationTarget;

// Every timed thing of the game: a tween, a wait, a one-shot action or a chain of these,
// run by the AnimationTarget (runner) of a view object. Each animation object runs once.
class Animation {
public:
    explicit Animation(float duration) : _duration(duration) {}
    virtual ~Animation() = default;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    bool IsFinished() const { return _ellapsed >= _duration; }
    void SetFinishCallback(std::function<void()> callback) {
        _finishCallback = std::move(callback);
    }
    float GetDuration() const { return _duration; }
    float GetEllapsed() const { return _ellapsed; }
    float GetRemaining() const { return _duration - _ellapsed; }
    // Applies the end state at once; runs no finish callback and leaves the clock alone.
    void ForceFinish() { FinishImpl(); }

    virtual void StartWithTarget(AnimationTarget& target);
    // The largest scale this animation gives its object from now on, per axis; false when
    // it does not scale it. The renderer rasterises a scaling object once, at that scale.
    virtual bool LargestScale(Vec3& largest) const {
        (void)largest;
        return false;
    }
    // The largest scale, per axis, that `animations` from index `from` on give their object;
    // false when none scales it.
    static bool LargestScaleOf(const std::vector<std::unique_ptr<Animation>>& animations,
                               size_t from, Vec3& largest);
    virtual void Update(float dt);

protected:
    // True when tweens should jump to their end (the player switched animations off).
    virtual bool ShouldSkipAnimation() const;
    virtual void StartImpl() = 0;
    virtual void UpdateImpl(float progress) = 0;
    virtual void FinishImpl() = 0;

    AnimationTarget* _target = nullptr;
    float _ellapsed = 0.0f;
    float _duration = 0.0f;
    std::function<void()> _finishCallback;

private:
    friend class AnimationSequence;
    // Gives the animation all of its remaining time, so it always finishes: in float,
    // elapsed + (duration - elapsed) can fall just short of duration.
    void UpdateToEnd();
    // Set once the end state is applied; a skipped animation gets there at its first update.
    bool _finishedOnce = false;
};
