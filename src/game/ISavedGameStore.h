#pragma once

#include <optional>

#include "persistence/SerializedGame.h"

class GameController;

// The saved game as the turn loop sees it: read once when the game scene starts, written at
// the start of every player phase that follows an enemy phase.
class ISavedGameStore {
  public:
    virtual ~ISavedGameStore() = default;
    // The saved game, or nothing when there is none (or it cannot be read).
    virtual std::optional<SerializedGame> LoadSavedData() = 0;
    virtual void SerializeGameState(GameController& gameController) = 0;
};
