#pragma once

#include "platform/NodeParts.h"
#include "tutorial/TutorialStep.h"

class Node;

// Waits for a tap on the button named after the step's highlight, the only button allowed
// meanwhile. The button keeps its own action: its game handler runs first, then the step's
// listener completes the step. With DebugTutorial on, the step presses the button itself as
// soon as a player could (the button is shown and takes taps).
class TutorialStepTapButton : public TutorialStep {
public:
    TutorialStepTapButton(std::string text, std::string highlight,
                          Event eventToForbid = Event::None)
        : TutorialStep(std::move(text), std::move(highlight), eventToForbid) {}

    bool IsButtonAllowed(const std::string& name) const override;
    void Update(float dt) override;

protected:
    void StartImpl() override;
    void FinishImpl() override;

private:
    // Finds the button and listens to it; false while it is not on screen yet.
    bool Listen();
    void PressWhenReady();

    Node* _button = nullptr;
    Button::ListenerId _listener = 0;
};
