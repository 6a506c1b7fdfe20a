#pragma once

#include "platform/Math.h"
#include "ui/Animation.h"

struct Graphic;

// Changes the colour of the object's picture (or panel, or text).
class AnimationColorTo : public Animation {
public:
    AnimationColorTo(float duration, Color color) : Animation(duration), _colorEnd(color) {}

protected:
    void StartImpl() override;
    void UpdateImpl(float progress) override;
    void FinishImpl() override;

private:
    Graphic* _image = nullptr;
    Color _colorStart{};
    Color _colorEnd{};
};
