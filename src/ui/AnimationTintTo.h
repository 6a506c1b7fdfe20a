#pragma once

#include "platform/Math.h"
#include "ui/Animation.h"

// Tints the object's picture; the same as AnimationColorTo, kept as its own class because the
// indicators and dice use it by this name.
class AnimationTintTo : public Animation {
public:
    AnimationTintTo(float duration, Color color) : Animation(duration), _colorEnd(color) {}

protected:
    void StartImpl() override;
    void UpdateImpl(float progress) override;
    void FinishImpl() override;

private:
    Color _colorStart{};
    Color _colorEnd{};
};
