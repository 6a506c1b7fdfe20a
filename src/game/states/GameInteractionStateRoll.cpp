#include "game/states/GameInteractionStateRoll.h"

#include "game/GameController.h"
#include "game/ShipDie.h"
#include "platform/Engine.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "threats/ThreatArea.h"

void GameInteractionStateRoll::OnDieClicked(ShipDie& shipDie) {
    if (shipDie.GetState() != ShipDie::State::Mission) return;
    GameController* controller = _gameController;
    ShipDie* die = &shipDie;
    // The question may outlive this state, so the answer refers only to the controller and
    // the die, which live as long as the scene.
    controller->ShowYesNoPopup(
        Services::Of(controller->GetEngine())
            .Localization()
            .Translate("tid.interaction.confirm_return"),
        [controller, die] {
            if (die->GetState() != ShipDie::State::Mission) return;
            if (ThreatArea* threats = controller->threatArea()) threats->PlayerReturnedDie(*die);
            die->SetReturn();
            die->Gather();
        },
        "tid.interaction.confirm_return");
}

bool GameInteractionStateRoll::IsDieInteractable(const ShipDie& die) const {
    return die.GetState() == ShipDie::State::Mission;
}
