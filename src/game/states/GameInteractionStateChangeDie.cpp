/*
 * Lets a die choose another die whose face it will change. The prompt is handed over ready-made
 * and filled in the constructor, and a valid tap opens the face popup, which makes the change
 * itself. Until the interaction is reset, cancel frees the acting die.
 */
#include "game/states/GameInteractionStateChangeDie.h"

#include "game/GameController.h"
#include "game/ShipDie.h"
#include "game/popups/SelectionPrompt.h"
#include "platform/Engine.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"

GameInteractionStateChangeDie::GameInteractionStateChangeDie(ShipDie& dieUsed,
                                                             GameController& gameController,
                                                             SelectionPrompt* selectionPrompt)
    : IGameInteractionState(gameController), _dieUsed(&dieUsed), _selectionPrompt(selectionPrompt) {
    if (!_selectionPrompt) return;
    _selectionPrompt->SetImageOnTop();
    _selectionPrompt->SetImage(_dieUsed->GetFaceImage());
    _selectionPrompt->SetText(Services::Of(gameController.GetEngine())
                                  .Localization()
                                  .Translate("tid.interaction.change_die"));
    _selectionPrompt->SetCancelCallback([this] { OnCancel(); });
}

void GameInteractionStateChangeDie::OnDieDraggedToDie(ShipDie& dieToChange, ShipDie& dieUsed,
                                                      GameController& gameController) {
    dieUsed.SetState(ShipDie::State::Used);
    auto* state =
        dynamic_cast<GameInteractionStateChangeDie*>(gameController.ChangeCrewDie(dieUsed));
    if (!state) return;
    // Must be set before the click, which passes the flag on to the popup.
    state->_showNextAction = false;
    state->OnDieClicked(dieToChange);
}

void GameInteractionStateChangeDie::OnDieClicked(ShipDie& shipDie) {
    // The acting die cannot be its own target. _finished stays false here, so if the popup closes
    // without a choice, another die can still be tapped.
    if (_finished || &shipDie == _dieUsed || !IsDieInteractable(shipDie)) return;
    _gameController->ShowChangeCrewDiePopup(*_dieUsed, shipDie, _showNextAction);
}

void GameInteractionStateChangeDie::OnCancel() {
    if (_finished) return;
    _finished = true;
    GameController& controller = *_gameController;
    _dieUsed->SetState(ShipDie::State::None);
    controller.ResetInteractionState();
}

// Ends the state without freeing the die, since a threat now holds it.
void GameInteractionStateChangeDie::OnThreatEffect() {
    if (_finished || !IsTakenByThreat(*_dieUsed)) return;
    _finished = true;
    _gameController->ResetInteractionState();
}

void GameInteractionStateChangeDie::UnloadState() {
    // Also covers a reset that came from outside, such as a choice in the popup: later taps or
    // cancels on this state do nothing.
    _finished = true;
    if (_selectionPrompt) _gameController->CloseSelectionPrompt();
    _selectionPrompt = nullptr;
}
