#include "game/actions/PlayerActionAssignMission.h"

#include "threats/EnemyData.h"

// The die is already back in the pool (Undo made it None); only the mission forgets it.
void PlayerActionAssignMission::UndoImpl() {
    _enemy->UndoAssignToMission(*_dieUsed);
}
