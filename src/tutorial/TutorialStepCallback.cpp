/*
 * Runs the stored action, if any, and completes within Start().
 */
#include "tutorial/TutorialStepCallback.h"

void TutorialStepCallback::StartImpl() {
    if (_callback) _callback(Manager());
    OnStepCompleted();
}
