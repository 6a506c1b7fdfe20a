/*
 * Undoes in a fixed order: ship count by the die's current face, state None, then the subclass's
 * UndoImpl.
 */
#include "game/actions/IPlayerAction.h"

#include "game/GameController.h"
#include "game/ShipArea.h"
#include "game/ShipDie.h"

void IPlayerAction::Undo() {
    if (WasAssignedToShip()) {
        if (ShipArea* ship = _gameController->shipArea()) ship->UndoDieUsed(_dieUsed->face);
    }
    _dieUsed->SetState(ShipDie::State::None);
    UndoImpl();
}
