#include "tutorial/TutorialStepTapButton.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "tutorial/TutorialManager.h"

bool TutorialStepTapButton::IsButtonAllowed(const std::string& name) const {
    return name == HighlightName();
}

void TutorialStepTapButton::StartImpl() {
    if (Listen()) PressWhenReady();
}

void TutorialStepTapButton::Update(float) {
    // The script waits for its buttons to exist; should one come late, the step takes it then.
    if (Listen()) PressWhenReady();
}

bool TutorialStepTapButton::Listen() {
    if (_button) return true;
    Node* found = Manager().GetEngine().Find(HighlightName());
    if (!found || !found->button) return false;
    _button = found;
    _listener = _button->button->AddTapListener([this] { OnStepCompleted(); });
    return true;
}

void TutorialStepTapButton::PressWhenReady() {
    if (!Manager().DebugTutorial() || !_button) return;
    // As a player's tap could: the button is on screen and takes taps (a die becomes usable
    // only once the roll has settled).
    if (!_button->ActiveInHierarchy() || !_button->button->interactable) return;
    _button->button->Tap();
}

void TutorialStepTapButton::FinishImpl() {
    // The game's handler may have destroyed the button (a popup row); a destroyed node is
    // only freed at the end of the frame, so it can still be reached here.
    if (_button && _button->button && _listener != 0) _button->button->RemoveTapListener(_listener);
    _button = nullptr;
    _listener = 0;
}
