#pragma once

#include <functional>

#include "tutorial/TutorialStep.h"

// Runs its action (the script shows or hides a message box) and completes at once.
class TutorialStepCallback : public TutorialStep {
public:
    using Callback = std::function<void(TutorialManager&)>;

    explicit TutorialStepCallback(Callback callback)
        : TutorialStep({}, {}), _callback(std::move(callback)) {}

    bool IsInstant() const override { return true; }

protected:
    void StartImpl() override;

private:
    Callback _callback;
};
