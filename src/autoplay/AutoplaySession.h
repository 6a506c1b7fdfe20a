#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "autoplay/AutoPlayer.h"
#include "persistence/GameSettings.h"
#include "platform/ScreenMetrics.h"

class Engine;
class IResources;

// Plays auto-played games one after another, each in a fresh run of the game: new settings
// and records in memory, a silent audio backend, offline services, a new runtime and a new
// game scene, with both generators seeded from the game's seed. Only the resources are
// shared. The same seed and difficulty always play the same game.
//     AutoplaySession session(resources);
//     AutoPlayer::Result result = session.PlayGame(seed);
class AutoplaySession {
public:
    explicit AutoplaySession(IResources& resources) : _resources(resources) {}

    // Played at this difficulty; unset keeps the settings' default.
    void SetDifficulty(std::optional<GameSettings::Difficulty> difficulty) {
        _difficulty = difficulty;
    }
    // The screen of the next games: it picks the game scene (phone or tablet) and its layout.
    void SetScreen(const ScreenMetrics& screen) { _screen = screen; }
    // Options of every game's player (step, limits, narration).
    void SetPlayerOptions(AutoPlayer::Options options) { _options = std::move(options); }

    // Told the engine of each game when its scene is loaded, and null when the game is over,
    // so a check can look at the running scene.
    void SetEngineObserver(std::function<void(Engine*)> observer) {
        _engineObserver = std::move(observer);
    }

    // Plays one game to its result (or until it is stuck).
    AutoPlayer::Result PlayGame(uint32_t seed) const;

private:
    IResources& _resources;
    std::optional<GameSettings::Difficulty> _difficulty;
    ScreenMetrics _screen;
    AutoPlayer::Options _options;
    std::function<void(Engine*)> _engineObserver;
};
