/*
 * Holds a tween of the anchored position: the target comes with construction, the start when it
 * runs.
 */
#pragma once

#include "platform/Math.h"
#include "ui/Animation.h"

struct RectTransform;

// Moves the object's anchored position within its parent's rectangle.
class AnimationMoveTo : public Animation {
public:
    AnimationMoveTo(float duration, Vec2 position) : Animation(duration), _positionEnd(position) {}

protected:
    void StartImpl() override;
    void UpdateImpl(float progress) override;
    void FinishImpl() override;

private:
    // Null until StartImpl, which is how FinishImpl detects a missing start.
    RectTransform* _rectTransform = nullptr;
    Vec2 _positionStart{};
    Vec2 _positionEnd{};
};
