#pragma once

#include "tutorial/TutorialStep.h"

// Lets `delay` seconds of frame time pass; the countdown begins at the manager's first update
// after the step started, and the step completes once it drops below 0.
class TutorialStepDelay : public TutorialStep {
public:
    explicit TutorialStepDelay(float delay, Event eventToForbid = Event::None)
        : TutorialStep({}, {}, eventToForbid), _delay(delay) {}

    void Update(float dt) override;
    bool IsPause() const override { return true; }

private:
    float _delay;
};
