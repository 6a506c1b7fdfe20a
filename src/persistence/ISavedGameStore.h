#pragma once

#include <functional>
#include <optional>
#include <string>

#include "persistence/SerializedGame.h"

// Where the game in progress is kept between runs, as a plain record: read once when the game
// scene starts, written at the start of every player phase that follows an enemy phase. The
// game takes the record from its live objects and says which records it can resume.
class ISavedGameStore {
public:
    // Whether a well-formed record can be resumed: empty when it can, else the reason.
    using ResumeCheck = std::function<std::string(const SerializedGame&)>;

    virtual ~ISavedGameStore() = default;
    // The saved game, or nothing when there is none, it cannot be read or `canResume` (when
    // set) refuses it.
    virtual std::optional<SerializedGame> LoadSavedData(const ResumeCheck& canResume) = 0;
    virtual void SerializeGameState(const SerializedGame& game) = 0;
};
