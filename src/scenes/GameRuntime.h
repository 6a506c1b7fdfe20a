#pragma once

#include <memory>

#include "platform/Engine.h"
#include "services/Services.h"

// One run of the game on a given platform: the engine with every scene registered and the
// shared services. The app and the test harness each make one.
class GameRuntime {
public:
    explicit GameRuntime(Platform& platform);
    ~GameRuntime();

    Engine& engine() { return *_engine; }
    Services& services() { return *_services; }

private:
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<Services> _services;
};
