/*
 * Runs a one-second scale pulse and a one-second move together on one runner.
 */
#include "ui/AnimationTestController.h"

#include "platform/Node.h"
#include "ui/AnimationMoveTo.h"
#include "ui/AnimationScaleTo.h"
#include "ui/AnimationSequence.h"
#include "ui/AnimationTarget.h"

void AnimationTestController::Start() {
    _target1 = &AnimationTarget::Of(GetNode());
    auto pulse = std::make_unique<AnimationSequence>();
    // The second child reads its start when the first ends, so it shrinks from 2.
    pulse->Add<AnimationScaleTo>(0.5f, 2.0f).Add<AnimationScaleTo>(0.5f, 1.0f);
    _target1->RunAnimation(std::move(pulse));
    _target1->Run<AnimationMoveTo>(1.0f, Vec2{600, 400});
}
