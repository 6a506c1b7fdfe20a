#include "screens/KeyboardHelpKey.h"

#include "game/TutorialGates.h"
#include "platform/Engine.h"
#include "screens/KeyboardHelp.h"
#include "services/Services.h"

void KeyboardHelpKey::Update(float) {
    Engine& engine = GetEngine();
    for (const InputEvent& key : engine.ShortcutsThisFrame()) {
        if (key.shortcut != InputEvent::Shortcut::Help) continue;
        const TutorialGates* tutorial = Services::Of(engine).tutorialManager;
        if (tutorial && tutorial->IsTutorialInProgress()) return;
        KeyboardHelp::Toggle(engine);
        return;  // one toggle a frame, so a doubled key does not open and shut it at once
    }
}
