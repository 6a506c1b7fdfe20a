#pragma once

#include "ui/Animation.h"

// Fades the object's group opacity (the object and everything inside it).
class AnimationFadeTo : public Animation {
public:
    AnimationFadeTo(float duration, float opacity) : Animation(duration), _opacityEnd(opacity) {}

protected:
    void StartImpl() override;
    void UpdateImpl(float progress) override;
    void FinishImpl() override;

private:
    float _opacityStart = 0.0f;
    float _opacityEnd = 0.0f;
};
