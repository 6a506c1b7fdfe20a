/*
 * Sends one die to a threat's mission. A tap, a drop and the automatic choice all go through
 * OnEnemyClicked, which checks the target, assigns the die and settles the undo history.
 * Assigning, cancelling and losing the die to a threat are the three endings; _finished lets only
 * the first of them act, and each ends by resetting the interaction state. UnloadState then
 * removes the prompt and the limits on which threats can be tapped.
 */
#include "game/states/GameInteractionStateAssignToMission.h"

#include "game/GameController.h"
#include "game/ShipDie.h"
#include "game/actions/PlayerActionAssignMission.h"
#include "game/actions/UndoManager.h"
#include "game/popups/SelectionPrompt.h"
#include "platform/Engine.h"
#include "services/AudioMaster.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"

GameInteractionStateAssignToMission::GameInteractionStateAssignToMission(
    ShipDie& die, GameController& gameController, ThreatArea& threatArea, bool autoSelect)
    : IGameInteractionState(gameController),
      _die(&die),
      _threatArea(&threatArea),
      _autoSelect(autoSelect) {}

// Marks the die used, enters the state and treats the drop as a tap on that threat. If the mission
// cannot take the die, OnEnemyClicked changes nothing and the state stays open for another target
// or a cancel.
void GameInteractionStateAssignToMission::OnDieDraggedToEnemy(EnemyData& enemy, ShipDie& shipDie,
                                                              GameController& gameController) {
    shipDie.SetState(ShipDie::State::Used);
    if (IGameInteractionState* state = gameController.AssignToMission(shipDie, false)) {
        state->OnEnemyClicked(enemy);
    }
}

void GameInteractionStateAssignToMission::LoadState() {
    if (_autoSelect) {
        EnemyData* single = _threatArea->GetSingleTargetForMission(_die->GetFace());
        // A single target is still checked for this die before it is taken. The return must follow
        // at once, because OnEnemyClicked resets the interaction and may have dropped this state.
        if (single &&
            _threatArea->IsEnemyInteractable(
                *single, *_die, ThreatArea::InteractableEnemies::CanBeAssignedToMission)) {
            OnEnemyClicked(*single);
            return;
        }
    }
    _threatArea->SetInteractableEnemies(ThreatArea::InteractableEnemies::CanBeAssignedToMission,
                                        _die);
    _selectionPrompt = _gameController->ShowSelectionPrompt(true);
    if (_selectionPrompt) {
        _selectionPrompt->SetImage(_die->GetFaceImage());
        _selectionPrompt->SetText(Services::Of(_gameController->GetEngine())
                                      .Localization()
                                      .Translate("tid.interaction.assign"));
        // The callback holds this, so the prompt must be closed before the state goes away;
        // UnloadState does that.
        _selectionPrompt->SetCancelCallback([this] { OnCancel(); });
    }
}

void GameInteractionStateAssignToMission::OnEnemyClicked(EnemyData& enemy) {
    if (_finished || !_threatArea->IsEnemyInteractable(
                         enemy, *_die, ThreatArea::InteractableEnemies::CanBeAssignedToMission)) {
        return;
    }
    _finished = true;
    GameController& controller = *_gameController;
    ShipDie& die = *_die;
    AudioMaster::Play(controller.GetEngine(), AudioMaster::SoundId::Click);
    enemy.AssignToMission(die);
    // Joining can complete the mission and defeat the threat. That cannot be undone, so the
    // earlier history is cleared too instead of gaining an entry.
    if (enemy.IsDefeated()) {
        controller.GetUndoManager().ClearLastActions(UndoManager::CantUndoReason::ThreatDefeated);
    } else {
        controller.GetUndoManager().AddLastAction(
            std::make_unique<PlayerActionAssignMission>(controller, die, enemy));
    }
    controller.UpdateInteractButton();
    // Replaces (and may drop) this state: nothing of it is touched after this line.
    controller.ResetInteractionState();
}

// Gives the die back as free; no undo entry is needed since nothing was assigned.
void GameInteractionStateAssignToMission::OnCancel() {
    if (_finished) return;
    _finished = true;
    GameController& controller = *_gameController;
    _die->SetState(ShipDie::State::None);
    controller.ResetInteractionState();
}

// Unlike a cancel, this leaves the die's state alone, because the threat has already set what
// becomes of it.
void GameInteractionStateAssignToMission::OnThreatEffect() {
    if (_finished || !IsTakenByThreat(*_die)) return;
    _finished = true;
    _gameController->ResetInteractionState();
}

// Also runs after an automatic choice, which never opened a prompt, hence the check. All threats
// are made tappable again without regard to a die.
void GameInteractionStateAssignToMission::UnloadState() {
    if (_selectionPrompt) _gameController->CloseSelectionPrompt();
    _selectionPrompt = nullptr;
    _threatArea->SetInteractableEnemies(ThreatArea::InteractableEnemies::All, nullptr);
}
