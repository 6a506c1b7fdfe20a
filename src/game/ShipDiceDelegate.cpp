/*
 * Points each non-null die of the row back at this owner.
 */
#include "game/ShipDiceDelegate.h"

#include "game/ShipDie.h"

void ShipDiceDelegate::AdoptDice() {
    for (ShipDie* die : dice) {
        if (die) die->SetDelegate(this);
    }
}
