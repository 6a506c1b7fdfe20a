/*
 * Spends a die's damage on threats, in one shot or point by point. Every shot goes through
 * DamageEnemy, which lowers _damage, adds the shot to one shared undo action and either asks for
 * the next target or finishes. InteractionFinished compares what is left with the starting amount
 * to decide whether the die was used at all. _finished makes sure that the interaction ends once.
 */
#include "game/states/GameInteractionStateDamageEnemy.h"

#include "game/GameController.h"
#include "game/ShipDie.h"
#include "game/actions/PlayerActionDealDamage.h"
#include "game/actions/UndoManager.h"
#include "game/popups/SelectionPrompt.h"
#include "persistence/GameSettings.h"
#include "platform/Engine.h"
#include "services/AudioMaster.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"

// _damageOriginal keeps the starting amount for that comparison. The undo action is made now, so
// that all shots of this die gather in a single entry.
GameInteractionStateDamageEnemy::GameInteractionStateDamageEnemy(int32_t damage, ShipDie& shipDie,
                                                                 GameController& gameController,
                                                                 ThreatArea& threatArea,
                                                                 bool autoSelect)
    : IGameInteractionState(gameController),
      _damage(damage),
      _damageOriginal(damage),
      _autoSelect(autoSelect),
      _shipDie(&shipDie),
      _threatArea(&threatArea),
      _action(std::make_unique<PlayerActionDealDamage>(gameController, shipDie)) {}

// Defined here, where PlayerActionDealDamage is a complete type, as destroying the unique_ptr to
// it requires.
GameInteractionStateDamageEnemy::~GameInteractionStateDamageEnemy() = default;

void GameInteractionStateDamageEnemy::OnDieDraggedToEnemy(EnemyData& enemy, ShipDie& shipDie,
                                                          GameController& gameController) {
    shipDie.SetState(ShipDie::State::Used);
    auto* state =
        dynamic_cast<GameInteractionStateDamageEnemy*>(gameController.DealDamage(shipDie, false));
    // A drop fires all the damage at that threat, whatever the focus setting says. Any rest goes
    // on through the prompt.
    if (state) state->DamageEnemy(enemy, state->_damage);
}

void GameInteractionStateDamageEnemy::LoadState() {
    if (_autoSelect) {
        if (EnemyData* single = _threatArea->GetSingleTargetForAttack()) {
            // The only target gets the full damage without asking. Return at once: the shot may
            // have ended the interaction and dropped this state.
            DamageEnemy(*single, _damage);
            return;
        }
    }
    ShowPrompt();
}

void GameInteractionStateDamageEnemy::ShowPrompt() {
    // Also after each shot: a threat it defeated stays on the board a moment but is no target.
    _threatArea->SetInteractableEnemies(ThreatArea::InteractableEnemies::CanBeDamaged, _shipDie);
    // Later calls only refresh the targets; the open prompt is kept, and DamageEnemy updates its
    // text.
    if (_selectionPrompt) return;
    _selectionPrompt = _gameController->ShowSelectionPrompt(true);
    if (_selectionPrompt) {
        _selectionPrompt->SetImage(_shipDie->GetFaceImage());
        _selectionPrompt->SetCancelCallback([this] { OnCancel(); });
    }
    UpdateText();
}

void GameInteractionStateDamageEnemy::UpdateText() {
    if (!_selectionPrompt) return;
    // With one point left, focused and single shots are the same, so the switch is hidden.
    _selectionPrompt->SetToggleVisible(_damage > 1);
    _selectionPrompt->SetText(Services::Of(_gameController->GetEngine())
                                  .Localization()
                                  .TranslateFormat("tid.interaction.damage", _damage));
}

void GameInteractionStateDamageEnemy::OnEnemyClicked(EnemyData& enemy) {
    if (_finished || !_threatArea->IsEnemyInteractable(
                         enemy, *_shipDie, ThreatArea::InteractableEnemies::CanBeDamaged)) {
        return;
    }
    bool focus = Services::Of(_gameController->GetEngine())
                     .settings.GetValueBool(GameSettings::Setting::FocusDamage);
    // The setting is read at each tap, so the switch can be flipped between shots. With 3 damage
    // left, a tap fires 3 when focused and otherwise 1, leaving 2 for the next taps.
    DamageEnemy(enemy, focus ? _damage : 1);
}

void GameInteractionStateDamageEnemy::DamageEnemy(EnemyData& enemy, int32_t damage) {
    if (_finished) return;
    // Only what the threat really took is subtracted. If 3 are fired and it takes 2, then 1 is
    // left for another target.
    int32_t dealt = enemy.Damage(damage);
    _damage -= dealt;
    _action->AddDamage(enemy, dealt);
    if (enemy.IsDefeated()) _enemyDefeated = true;
    AudioMaster::Play(_gameController->GetEngine(), AudioMaster::SoundId::Laser);
    // Damage left over when no threat can take it is lost, and the interaction finishes.
    if (_damage > 0 && _threatArea->GetAnyEnemyCanBeDamaged()) {
        // After a shot at the only target the rest still needs a target: the prompt appears.
        ShowPrompt();
        UpdateText();
        return;
    }
    InteractionFinished();
}

// Cancel does not take back shots: after one or more, it only gives up the remaining damage.
void GameInteractionStateDamageEnemy::OnCancel() {
    InteractionFinished();
}

void GameInteractionStateDamageEnemy::InteractionFinished() {
    if (_finished) return;
    _finished = true;
    GameController& controller = *_gameController;
    ShipDie& die = *_shipDie;
    // Nothing was dealt, so the die is free again and leaves no undo entry. Starting with 3 and
    // cancelling after one point leaves 2, which differs, so the die counts as used.
    if (_damage == _damageOriginal) {
        die.SetState(ShipDie::State::None);
    } else {
        // One defeat during the interaction is enough to clear the history, even if other shots
        // only wounded their targets.
        if (_enemyDefeated) {
            controller.GetUndoManager().ClearLastActions(
                UndoManager::CantUndoReason::ThreatDefeated);
        } else {
            // Moving leaves _action empty; that is fine because _finished already stops further
            // shots from using it.
            controller.GetUndoManager().AddLastAction(std::move(_action));
        }
        controller.OnDieUsed(die);
    }
    // Replaces (and may drop) this state: nothing of it is touched after this line.
    controller.ResetInteractionState();
}

// Neither frees the die nor calls OnDieUsed; the gathered undo action is simply dropped with the
// state.
void GameInteractionStateDamageEnemy::OnThreatEffect() {
    if (_finished || !IsTakenByThreat(*_shipDie)) return;
    _finished = true;
    GameController& controller = *_gameController;
    // The shots already fired stand, but they are neither recorded nor counted: their undo
    // would bring back a die that the threat took.
    if (_enemyDefeated) {
        controller.GetUndoManager().ClearLastActions(UndoManager::CantUndoReason::ThreatDefeated);
    }
    // Replaces (and may drop) this state: nothing of it is touched after this line.
    controller.ResetInteractionState();
}

// Lifts the target limits set by ShowPrompt, even if no prompt was ever opened.
void GameInteractionStateDamageEnemy::UnloadState() {
    if (_selectionPrompt) _gameController->CloseSelectionPrompt();
    _selectionPrompt = nullptr;
    _threatArea->SetInteractableEnemies(ThreatArea::InteractableEnemies::All, nullptr);
}
