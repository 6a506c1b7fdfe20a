/*
 * Keeps the player's actions as a stack and takes back the newest one on request.
 * CanUndoLastAction is the single gate: the button's key, its label and UndoLastAction go by its
 * answer. That answer depends on the stack, the stored reason and the controller's current
 * interaction state, so it can change without a call to this class.
 */
#include "game/actions/UndoManager.h"

#include <algorithm>

#include "game/GameController.h"
#include "game/ShipDie.h"
#include "game/states/GameInteractionStateAssign.h"
#include "game/states/GameInteractionStateNone.h"
#include "game/states/GameInteractionStateRoll.h"
#include "platform/Engine.h"
#include "services/AudioMaster.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"

void UndoManager::AddLastAction(std::unique_ptr<IPlayerAction> action) {
    if (action) _lastActions.push_back(std::move(action));
}

// The reason is reported while the list is empty, and it stays stored when new actions are added
// and undone again. It must not be None: the gate would then open on an empty list and back()
// would have no element.
void UndoManager::ClearLastActions(CantUndoReason reason) {
    _lastActions.clear();
    _cantUndoReason = reason;
}

UndoManager::CantUndoReason UndoManager::CanUndoLastAction() const {
    if (_lastActions.empty()) return _cantUndoReason;
    // An assign state allows undo, and the none and roll states count as the wrong phase. What
    // remains, a null state included, gives WrongInteractionState, which the button words as
    // cancelling an action.
    const IGameInteractionState* state = _gameController->GetInteractionState();
    if (dynamic_cast<const GameInteractionStateAssign*>(state)) return CantUndoReason::None;
    if (dynamic_cast<const GameInteractionStateNone*>(state) ||
        dynamic_cast<const GameInteractionStateRoll*>(state)) {
        return CantUndoReason::NotAssignPhase;
    }
    return CantUndoReason::WrongInteractionState;
}

std::string UndoManager::GetButtonTextKey() const {
    switch (CanUndoLastAction()) {
        case CantUndoReason::ThreatDefeated:
            return "tid.undo_reason.threatdefeated";
        case CantUndoReason::WrongInteractionState:
            return "tid.undo_reason.cancelaction";
        case CantUndoReason::None:
            return "tid.undo_reason.undo";
        case CantUndoReason::NothingToUndo:
        case CantUndoReason::NotAssignPhase:
            break;
    }
    return "tid.undo_reason.nothing";
}

std::string UndoManager::GetButtonText() const {
    LocalizationManager& localization = Services::Of(_gameController->GetEngine()).Localization();
    std::string key = GetButtonTextKey();
    // Past this check the list holds at least one action, so back() is valid.
    if (CanUndoLastAction() != CantUndoReason::None) return localization.Translate(key);
    const IPlayerAction& last = *_lastActions.back();
    std::optional<int32_t> parameter = last.GetParameter();
    std::string name = parameter ? localization.TranslateFormat(last.GetName(), *parameter)
                                 : localization.Translate(last.GetName());
    return localization.TranslateFormat(key, name);
}

void UndoManager::UndoLastAction() {
    // The button is only offered when undo is possible; a stray call (a targeting state, the
    // wrong phase) must not take back half an action.
    if (CanUndoLastAction() != CantUndoReason::None) return;
    AudioMaster::Play(_gameController->GetEngine(), AudioMaster::SoundId::Rewind);
    // The action leaves the list before Undo runs, so code called from Undo already sees the
    // shortened list. The button is refreshed last, when the new newest action is known.
    std::unique_ptr<IPlayerAction> last = std::move(_lastActions.back());
    _lastActions.pop_back();
    last->Undo();
    _gameController->UpdateInteractButton();
}

void UndoManager::OnThreatEffect() {
    // An action leaves its die used, or on a mission; any other state is a threat's doing.
    bool taken = std::any_of(_lastActions.begin(), _lastActions.end(), [](const auto& action) {
        ShipDie::State state = action->DieUsed().GetState();
        return state != ShipDie::State::Used && state != ShipDie::State::Mission;
    });
    // One taken die empties the whole list, not just its own action. With an empty list nothing
    // matches, so the earlier reason is kept.
    if (taken) ClearLastActions(CantUndoReason::NothingToUndo);
}

const char* UndoManager::ReasonName(CantUndoReason reason) {
    switch (reason) {
        case CantUndoReason::None:
            return "None";
        case CantUndoReason::NothingToUndo:
            return "NothingToUndo";
        case CantUndoReason::ThreatDefeated:
            return "ThreatDefeated";
        case CantUndoReason::WrongInteractionState:
            return "WrongInteractionState";
        // Leaves the switch so that a value outside the enum also gets a name.
        case CantUndoReason::NotAssignPhase:
            break;
    }
    return "NotAssignPhase";
}
