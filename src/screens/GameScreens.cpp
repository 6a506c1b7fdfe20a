/*
 * Connects the game scene to its popups. RegisterPopups ties each popup path to the function that
 * builds it, and has to run before a popup is asked for by its path. The two Show methods then
 * look up the popup controller at the time of the call, open the popup and pass it the game
 * controller through Init.
 */
#include "screens/GameScreens.h"

#include "game/popups/DieActionSelector.h"
#include "game/popups/DieFaceSelector.h"
#include "game/popups/SelectionPrompt.h"
#include "screens/PauseMenu.h"
#include "screens/PopupGameResult.h"
#include "screens/QuickReference.h"
#include "services/Services.h"
#include "ui/PopupController.h"
#include "ui/PopupPaths.h"
#include "ui/PopupTemplates.h"

void GameScreens::RegisterPopups(PopupTemplates& templates) {
    templates.Register(PopupPaths::GameResult, &PopupGameResult::BuildTemplate);
    templates.Register(PopupPaths::DieActionSelector, &DieActionSelector::BuildTemplate);
    templates.Register(PopupPaths::DieFaceSelector, &DieFaceSelector::BuildTemplate);
    // Built inside the dice area's prompt holders, not in a popup slot.
    templates.Register(PopupPaths::SelectionPrompt, &SelectionPrompt::BuildTemplate);
    templates.Register(PopupPaths::QuickReference, &QuickReference::BuildTemplate);
    templates.Register(PopupPaths::PauseMenu,
                       [](Node& slot) { return PauseMenu::BuildTemplate(slot, false); });
    // The back key closes this one too: leaving the game takes the main-menu button.
    templates.Register(PopupPaths::BackButton,
                       [](Node& slot) { return PauseMenu::BuildTemplate(slot, false); });
}

// Both paths build the same menu, so `fromBackKey` only selects the path it is opened under.
// Without a popup controller, or when no menu comes back, the call does nothing.
void GameScreens::ShowPauseMenu(GameController& controller, bool fromBackKey) {
    PopupController* popups = Services::Of(GetEngine()).popupController;
    if (!popups) return;
    auto* menu =
        popups->ShowPopup<PauseMenu>(fromBackKey ? PopupPaths::BackButton : PopupPaths::PauseMenu);
    if (menu) menu->Init(controller);
}

// Init follows the opening because the template is built from its slot alone and knows neither the
// controller nor the outcome.
void GameScreens::ShowGameResult(GameController& controller, bool victory) {
    PopupController* popups = Services::Of(GetEngine()).popupController;
    if (!popups) return;
    auto* result = popups->ShowPopup<PopupGameResult>(PopupPaths::GameResult);
    if (result) result->Init(controller, victory);
}
