/*
 * Carries a step from Start() through its ticks to a single completion, leaving the kind's own
 * work to StartImpl(), Update() and FinishImpl().
 */
#include "tutorial/TutorialStep.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialMessageView.h"

void TutorialStep::Start(TutorialManager& tutorialManager) {
    _manager = &tutorialManager;
    if (!_text.empty()) {
        if (TutorialMessageView* view = tutorialManager.MessageView()) view->SetTextKey(_text);
        tutorialManager.PlaceMessageViewHome();
    }
    PlaceHighlight();
    StartImpl();
}

bool TutorialStep::IsButtonAllowed(const std::string&) const {
    return false;
}

void TutorialStep::Tick(float dt) {
    PlaceHighlight();
    Update(dt);
}

void TutorialStep::Update(float) {}

void TutorialStep::OnStepCompleted() {
    // A tap and the debug press can both arrive in one frame: the step ends once.
    if (_completed || !_manager) return;
    _completed = true;
    FinishImpl();
    // Has to come before the manager's call below: the next step starts inside that call and may
    // place its own highlight, which hiding afterwards would remove.
    _manager->HideHighlight();
    _manager->OnStepCompleted();
}

void TutorialStep::PlaceHighlight() {
    if (_highlight.empty() || _highlightPlaced || _completed || !_manager) return;
    Node* target =
        _manager->GetNode().GetEngine() ? _manager->GetEngine().Find(_highlight) : nullptr;
    if (!target) return;
    // Set once the target is found, so later ticks stop searching for it.
    _highlightPlaced = true;
    _manager->ShowHighlightOver(*target);
}
