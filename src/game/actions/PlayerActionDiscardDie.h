#pragma once

#include "game/actions/IPlayerAction.h"

// A die was set aside without an action; undo only makes it free again.
class PlayerActionDiscardDie : public IPlayerAction {
public:
    using IPlayerAction::IPlayerAction;
    std::string GetName() const override { return "tid.die_action.discard"; }

protected:
    void UndoImpl() override {}
    bool WasAssignedToShip() const override { return false; }
};
