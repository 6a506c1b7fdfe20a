#pragma once

#include "ui/Animation.h"

// A plain wait. A delay is never skipped, so the game keeps its pace with animations off.
class AnimationDelay : public Animation {
public:
    explicit AnimationDelay(float duration) : Animation(duration) {}

protected:
    bool ShouldSkipAnimation() const override { return false; }
    void StartImpl() override {}
    void UpdateImpl(float) override {}
    void FinishImpl() override {}
};
