/*
 * Decides what a tap on a die does while no action is under way. A die that is not on a mission
 * opens its action selector; one on a mission is called back only after the player confirms.
 */
#include "game/states/GameInteractionStateAssign.h"

#include "game/GameController.h"
#include "game/ShipDie.h"
#include "game/actions/PlayerActionReturnMission.h"
#include "game/actions/UndoManager.h"
#include "platform/Engine.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "threats/ThreatArea.h"

void GameInteractionStateAssign::OnDieClicked(ShipDie& shipDie) {
    if (shipDie.GetState() != ShipDie::State::Mission) {
        _gameController->OpenDieActionSelector(shipDie);
        return;
    }
    // The callback captures these locals and not this state, which may be replaced before the
    // player answers.
    GameController* controller = _gameController;
    ShipDie* die = &shipDie;
    controller->ShowYesNoPopup(
        Services::Of(controller->GetEngine())
            .Localization()
            .Translate("tid.interaction.confirm_return_newround"),
        [controller, die] {
            // Checked again because the die may have left the mission while the question was open.
            if (die->GetState() != ShipDie::State::Mission) return;
            ThreatArea* threats = controller->threatArea();
            EnemyData* enemy = threats ? threats->PlayerReturnedDie(*die) : nullptr;
            // Only a return from a known threat gets an undo entry; the die is sent back either
            // way.
            if (enemy) {
                controller->GetUndoManager().AddLastAction(
                    std::make_unique<PlayerActionReturnMission>(*controller, *die, *enemy));
            }
            die->SetReturn();
            controller->UpdateInteractButton();
        },
        "tid.interaction.confirm_return_newround");
}

// Widens the base rule to dice on missions, which otherwise could not be tapped to call them back.
bool GameInteractionStateAssign::IsDieInteractable(const ShipDie& die) const {
    return IGameInteractionState::IsDieInteractable(die) ||
           die.GetState() == ShipDie::State::Mission;
}
