#pragma once

#include "persistence/GameConfig.h"

class Engine;
class IResources;
class Log;
class Services;

// The run's one configuration, loaded from the resource "Data/GameConfig" when it is made. A
// missing or broken resource (or a broken entry) writes one diagnostic and falls back to the
// built-in entries, so every achievement is always configured.
class GameConfigProvider {
public:
    GameConfigProvider(const IResources& resources, Log& log);

    const ::GameConfig& GameConfig() const { return _gameConfig; }

private:
    ::GameConfig _gameConfig;
};
