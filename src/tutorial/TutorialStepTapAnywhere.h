#pragma once

#include "platform/NodeParts.h"
#include "tutorial/TutorialStep.h"

// Waits for a tap anywhere: the full-screen button covers everything, so nothing underneath
// can be tapped meanwhile.
class TutorialStepTapAnywhere : public TutorialStep {
public:
    TutorialStepTapAnywhere(std::string text, std::string highlight,
                            Event eventToForbid = Event::None)
        : TutorialStep(std::move(text), std::move(highlight), eventToForbid) {}

protected:
    void StartImpl() override;
    void FinishImpl() override;

private:
    Button::ListenerId _listener = 0;
};
