#pragma once

#include "game/ShipDie.h"
#include "game/actions/IPlayerAction.h"

// A Commander die set another die to a chosen face; undo gives that die its former face and
// makes it free again.
class PlayerActionChangeDie : public IPlayerAction {
public:
    // Notes the face `changedDie` shows now, before the change; counts the change.
    PlayerActionChangeDie(GameController& gameController, ShipDie& dieUsed, ShipDie& changedDie);
    std::string GetName() const override { return "tid.die_action.changedie"; }
    ShipDie& ChangedDie() const { return *_changedDie; }
    ShipDie::Face ChangedDieFace() const { return _changedDieFace; }

protected:
    void UndoImpl() override;
    bool WasAssignedToShip() const override { return true; }

private:
    ShipDie* _changedDie;
    ShipDie::Face _changedDieFace;
};
