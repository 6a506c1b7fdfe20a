#pragma once

#include <nlohmann/json.hpp>

class Engine;
class GameController;

// The player-action side of the script runner's `dump`: the undo button (reason, key and
// label), the selection prompt while a target is chosen, and the rows of an open die action
// popup (name, label key, availability, reason key).
class ActionsDump {
public:
    static nlohmann::json Build(GameController& gameController);
    // Adds the player-action side to `out` when the scene has a game controller.
    static void AddTo(Engine& engine, nlohmann::json& out);
};
