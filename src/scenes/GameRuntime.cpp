#include "scenes/GameRuntime.h"

#include "scenes/SceneCatalog.h"

GameRuntime::GameRuntime(Platform& platform)
    : _engine(std::make_unique<Engine>(platform)),
      _services(std::make_unique<Services>(platform, *_engine)) {
    SceneCatalog::RegisterAll(*_engine);
}

GameRuntime::~GameRuntime() {
    // The scene goes before the services that its objects use.
    _engine->UnloadScene();
    _services.reset();
    _engine.reset();
}
