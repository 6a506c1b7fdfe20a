#pragma once

#include <nlohmann/json.hpp>

class Engine;
class ThreatArea;

// The threat side of the script runner's `dump`: deck, total, sudden death, round, the
// threats on the board in board order and the last threat-die result.
class ThreatDump {
  public:
    static nlohmann::json Build(const ThreatArea& threatArea);
    // Adds the threat side to `out` when the scene has a threat area.
    static void AddTo(Engine& engine, nlohmann::json& out);
};
