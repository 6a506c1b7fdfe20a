/*
 * Aims one die's stasis beam and ends the aiming exactly once. Loading either fires at a lone
 * valid target or marks the targets and opens a prompt; after that a tap, a cancel or a threat's
 * effect ends the state. Each ending sets _finished before it resets the controller's interaction
 * state, so a second one does nothing. A hit records an undo entry and reports the die as used,
 * while a cancel sets the die back to None.
 */
#include "game/states/GameInteractionStateStasisBeam.h"

#include "game/GameController.h"
#include "game/ShipDie.h"
#include "game/actions/PlayerActionStasisBeam.h"
#include "game/actions/UndoManager.h"
#include "game/popups/SelectionPrompt.h"
#include "platform/Engine.h"
#include "services/AudioMaster.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"

GameInteractionStateStasisBeam::GameInteractionStateStasisBeam(ShipDie& shipDie,
                                                               GameController& gameController,
                                                               bool autoSelect)
    : IGameInteractionState(gameController), _shipDie(&shipDie), _autoSelect(autoSelect) {}

void GameInteractionStateStasisBeam::OnDieDraggedToEnemy(EnemyData& enemy, ShipDie& shipDie,
                                                         GameController& gameController) {
    // Used has to be set while the die aims: OnThreatEffect takes a die in any other state as
    // taken by a threat.
    shipDie.SetState(ShipDie::State::Used);
    if (IGameInteractionState* state = gameController.StasisBeam(shipDie, false)) {
        // The threat under the die passes the same checks as a tapped one, so a refusal leaves the
        // state open for another tap.
        state->OnEnemyClicked(enemy);
    }
}

void GameInteractionStateStasisBeam::LoadState() {
    ThreatArea* threats = _gameController->threatArea();
    if (!threats) return;
    if (_autoSelect) {
        EnemyData* single = threats->GetSingleTargetForStasisBeam();
        if (single && threats->IsEnemyInteractable(
                          *single, *_shipDie, ThreatArea::InteractableEnemies::CanBeStasisBeamed)) {
            // A hit may drop this state inside the call, so nothing of it may be touched
            // afterwards.
            OnEnemyClicked(*single);
            return;
        }
    }
    threats->SetInteractableEnemies(ThreatArea::InteractableEnemies::CanBeStasisBeamed, _shipDie);
    _selectionPrompt = _gameController->ShowSelectionPrompt(true);
    if (_selectionPrompt) {
        _selectionPrompt->SetImage(_shipDie->GetFaceImage());
        _selectionPrompt->SetText(Services::Of(_gameController->GetEngine())
                                      .Localization()
                                      .Translate("tid.interaction.stasis"));
        _selectionPrompt->SetCancelCallback([this] { OnCancel(); });
    }
}

void GameInteractionStateStasisBeam::OnEnemyClicked(EnemyData& enemy) {
    if (_finished) return;
    ThreatArea* threats = _gameController->threatArea();
    if (!threats || !threats->IsEnemyInteractable(
                        enemy, *_shipDie, ThreatArea::InteractableEnemies::CanBeStasisBeamed)) {
        return;
    }
    // A threat already in stasis refuses the beam and the die keeps aiming.
    if (!enemy.StasisBeam()) return;
    _finished = true;
    GameController& controller = *_gameController;
    ShipDie& die = *_shipDie;
    AudioMaster::Play(controller.GetEngine(), AudioMaster::SoundId::Stasis);
    // This state may be dropped by the reset; only locals are used after it.
    controller.ResetInteractionState();
    controller.GetUndoManager().AddLastAction(
        std::make_unique<PlayerActionStasisBeam>(controller, die, enemy));
    controller.OnDieUsed(die);
}

void GameInteractionStateStasisBeam::OnCancel() {
    if (_finished) return;
    _finished = true;
    GameController& controller = *_gameController;
    // None is the state in which the default IsDieInteractable accepts a die again.
    _shipDie->SetState(ShipDie::State::None);
    controller.ResetInteractionState();
}

void GameInteractionStateStasisBeam::OnThreatEffect() {
    // A die that is still Used was not touched by the effect, so the aiming goes on.
    if (_finished || !IsTakenByThreat(*_shipDie)) return;
    _finished = true;
    _gameController->ResetInteractionState();
}

void GameInteractionStateStasisBeam::UnloadState() {
    // The pointer is null when the beam was fired without a prompt, and then there is nothing to
    // close.
    if (_selectionPrompt) _gameController->CloseSelectionPrompt();
    _selectionPrompt = nullptr;
    if (ThreatArea* threats = _gameController->threatArea()) {
        threats->SetInteractableEnemies(ThreatArea::InteractableEnemies::All, nullptr);
    }
}
