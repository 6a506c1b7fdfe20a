#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/actions/IPlayerAction.h"

class GameController;

// The list of the actions taken since the last roll, newest last, and why nothing can be
// taken back when it is empty.
class UndoManager {
public:
    enum class CantUndoReason : int32_t {
        None = 0,
        NothingToUndo = 1,
        ThreatDefeated = 2,
        WrongInteractionState = 3,
        NotAssignPhase = 4,
    };

    explicit UndoManager(GameController& gameController) : _gameController(&gameController) {}

    void AddLastAction(std::unique_ptr<IPlayerAction> action);
    void ClearLastActions(CantUndoReason reason);
    int32_t LastActionsCount() const { return static_cast<int32_t>(_lastActions.size()); }
    CantUndoReason CanUndoLastAction() const;
    // The label of the undo button, translated.
    std::string GetButtonText() const;
    // The key of that label (before translation), for tests and the dump.
    std::string GetButtonTextKey() const;
    // Takes back the newest action.
    void UndoLastAction();
    // A threat changed the crew on its own: when it took a die that a listed action used, the
    // list is emptied, since taking that action back would bring the die back.
    void OnThreatEffect();
    const std::vector<std::unique_ptr<IPlayerAction>>& LastActions() const { return _lastActions; }
    static const char* ReasonName(CantUndoReason reason);

private:
    GameController* _gameController;
    std::vector<std::unique_ptr<IPlayerAction>> _lastActions;
    CantUndoReason _cantUndoReason = CantUndoReason::NothingToUndo;
};
