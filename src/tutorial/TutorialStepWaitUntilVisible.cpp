/*
 * Looks the named object up at each update and completes once it is found; Start() makes no check.
 */
#include "tutorial/TutorialStepWaitUntilVisible.h"

#include "platform/Engine.h"
#include "tutorial/TutorialManager.h"

void TutorialStepWaitUntilVisible::Update(float) {
    CompleteIfVisible();
}

void TutorialStepWaitUntilVisible::CompleteIfVisible() {
    if (Manager().GetEngine().Find(_highlight)) OnStepCompleted();
}
