#pragma once

#include <string>

#include "tutorial/TutorialStep.h"

// Waits until an active object with the given name exists (the roll button, back after the
// enemy turn); that button alone is allowed meanwhile. Nothing is highlighted.
class TutorialStepWaitUntilVisible : public TutorialStep {
public:
    explicit TutorialStepWaitUntilVisible(std::string highlight)
        : TutorialStep({}, {}), _highlight(std::move(highlight)) {}

    bool IsButtonAllowed(const std::string& name) const override { return name == _highlight; }
    void Update(float dt) override;
    const std::string& Target() const { return _highlight; }

private:
    void CompleteIfVisible();

    std::string _highlight;
};
