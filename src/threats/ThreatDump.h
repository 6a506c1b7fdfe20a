#pragma once

#include <nlohmann/json.hpp>

class Engine;
class ThreatArea;

// The threat side of the script runner's `dump`: deck, total, sudden death, round, the
// threats on the board in board order (each with whether a tap on its card reaches it and the
// card button's screen rectangle, given the engine), the last threat-die result and the round
// and threat counters' texts.
class ThreatDump {
public:
    static nlohmann::json Build(const ThreatArea& threatArea, Engine* engine = nullptr);
    // Adds the threat side to `out` when the scene has a threat area.
    static void AddTo(Engine& engine, nlohmann::json& out);
};
