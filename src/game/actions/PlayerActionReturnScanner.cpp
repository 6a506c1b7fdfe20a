#include "game/actions/PlayerActionReturnScanner.h"

#include "game/ShipDie.h"

void PlayerActionReturnScanner::UndoImpl() {
    // The lock comes back silently: the Scanner sound belongs to a roll.
    _dieReturned->face = ShipDie::Face::Scanner;
    _dieReturned->RestoreStateSilently(ShipDie::State::Scanner);
}
