/*
 * Shows the tap hint and the full-screen button while the step waits, and puts both away when it
 * completes.
 */
#include "tutorial/TutorialStepTapAnywhere.h"

#include "platform/Node.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialMessageView.h"

void TutorialStepTapAnywhere::StartImpl() {
    // Completes before anything is shown or listened to; FinishImpl() still runs, with _listener
    // at 0.
    if (Manager().DebugTutorial()) {
        OnStepCompleted();
        return;
    }
    if (TutorialMessageView* view = Manager().MessageView()) view->ShowTapHint(true);
    Node* button = Manager().ButtonTapAnywhere();
    if (!button || !button->button) return;
    button->SetActive(true);
    _listener = button->button->AddTapListener([this] { OnStepCompleted(); });
}

void TutorialStepTapAnywhere::FinishImpl() {
    if (TutorialMessageView* view = Manager().MessageView()) view->ShowTapHint(false);
    Node* button = Manager().ButtonTapAnywhere();
    if (!button) return;
    button->SetActive(false);
    // 0 means that no listener was added.
    if (button->button && _listener != 0) button->button->RemoveTapListener(_listener);
    _listener = 0;
}
