/*
 * Counts frame time down: 0.5 seconds at 0.25 a frame takes three updates.
 */
#include "tutorial/TutorialStepDelay.h"

void TutorialStepDelay::Update(float dt) {
    _delay -= dt;
    if (_delay < 0.0f) OnStepCompleted();
}
