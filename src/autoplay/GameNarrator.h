#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/GameController.h"
#include "game/ShipDie.h"

class EnemyData;
class Engine;

// Tells an auto-played game as it happens, one readable line per event: the roll with its
// faces, the player's actions, threats drawn and leaving, hits on threats, stasis and mission
// dice (whether a card was tapped or the game picked the only target), the threat die,
// activations, damage to the ship, dice sent away, and the result. It watches the game once
// per frame and only reads it.
class GameNarrator {
public:
    using Sink = std::function<void(const std::string& line)>;

    GameNarrator(Engine& engine, Sink sink);

    // Compares the game with the last frame and tells what changed.
    void Observe(GameController& controller);
    // A line of the player's own (an action taken).
    void Say(const std::string& line);
    // The threat's name as the player reads it.
    std::string NameOf(const EnemyData& threat) const;

private:
    std::string Prefix(const GameController& controller) const;
    void ObserveBoard(GameController& controller);
    void ObserveThreats(GameController& controller);
    void ObserveThreatDie(GameController& controller);
    void ObserveShip(GameController& controller);
    void ObserveDice(GameController& controller);

    Engine& _engine;
    Sink _sink;
    bool _started = false;
    GameController::PhaseState _phase = GameController::PhaseState::PlayerRoll;
    std::vector<const EnemyData*> _board;
    std::map<const EnemyData*, std::string> _names;
    // What each threat on the board showed in the last frame.
    struct ThreatSeen {
        int32_t health = 0;
        bool stasis = false;
        size_t missionDice = 0;
    };
    std::map<const EnemyData*, ThreatSeen> _seen;
    int32_t _rolls = 0;
    int32_t _activated = 0;
    std::vector<const EnemyData*> _toActivate;
    int32_t _damageTaken = 0;
    std::vector<ShipDie::State> _dieStates;
};
