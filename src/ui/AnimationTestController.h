#pragma once

#include "platform/Behaviour.h"

class AnimationTarget;

// Exercises the tweens: when its object starts, it scales to 2 and back over one second
// while moving to (600, 400). No part of the game uses it; it is for trying the animations.
class AnimationTestController : public Behaviour {
public:
    void Start() override;

private:
    AnimationTarget* _target1 = nullptr;
};
