/*
 * Reassigns the die to its threat's mission after Undo made it None.
 */
#include "game/actions/PlayerActionReturnMission.h"

#include "threats/EnemyData.h"

void PlayerActionReturnMission::UndoImpl() {
    _enemy->AssignToMission(*_dieUsed);
}
