/*
 * Declares a scale tween that can also tell how large it will make the node.
 */
#pragma once

#include "platform/Math.h"
#include "ui/Animation.h"

// Scales the object (and everything inside it) about its pivot.
class AnimationScaleTo : public Animation {
public:
    AnimationScaleTo(float duration, Vec3 scale) : Animation(duration), _scaleEnd(scale) {}
    // One factor for all three axes, z included.
    AnimationScaleTo(float duration, float scale)
        : Animation(duration), _scaleEnd{scale, scale, scale} {}

    bool LargestScale(Vec3& largest) const override;

protected:
    void StartImpl() override;
    void UpdateImpl(float progress) override;
    void FinishImpl() override;

private:
    Vec3 _scaleStart{};
    Vec3 _scaleEnd{};
    // Tells LargestScale whether _scaleStart holds a value read from the node.
    bool _started = false;
};
