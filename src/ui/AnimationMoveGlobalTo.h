#pragma once

#include "platform/Math.h"
#include "ui/Animation.h"

class Node;

// Moves the object's position on screen (the pivot's world position).
class AnimationMoveGlobalTo : public Animation {
public:
    AnimationMoveGlobalTo(float duration, Vec2 position)
        : Animation(duration), _positionEnd(position) {}

protected:
    void StartImpl() override;
    void UpdateImpl(float progress) override;
    void FinishImpl() override;

private:
    Node* _transform = nullptr;
    Vec2 _positionStart{};
    Vec2 _positionEnd{};
};
