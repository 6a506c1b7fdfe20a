#pragma once

#include "persistence/SerializedGame.h"

class GameController;

// Takes the record of a game in progress from its live objects, as a save does at the start of
// a player phase: the generator's state, the round, the board and the deck from the threat
// area, hull and shields from the indicators, the dice row, the difficulty and the statistics
// (shared, not copied). The areas restore themselves from such a record when the scene starts.
class SavedGameCapture {
public:
    static SerializedGame Capture(GameController& gameController);
};
