/*
 * Takes back a stasis beam by asking the stored enemy to undo it.
 */
#include "game/actions/PlayerActionStasisBeam.h"

#include "threats/EnemyData.h"

void PlayerActionStasisBeam::UndoImpl() {
    _enemy->UndoStasisBeam();
}
