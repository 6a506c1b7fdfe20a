#include "game/actions/PlayerActionChangeDie.h"

#include "game/GameController.h"
#include "persistence/GameStats.h"

PlayerActionChangeDie::PlayerActionChangeDie(GameController& gameController, ShipDie& dieUsed,
                                             ShipDie& changedDie)
    : IPlayerAction(gameController, dieUsed),
      _changedDie(&changedDie),
      _changedDieFace(changedDie.face) {
    gameController.GetGameStats().DieChanges += 1;
}

void PlayerActionChangeDie::UndoImpl() {
    // A die changed to Scanner was locked by the check that followed; None is silent.
    _changedDie->SetFace(_changedDieFace);
    _changedDie->SetState(ShipDie::State::None);
    _gameController->GetGameStats().DieChanges -= 1;
}
