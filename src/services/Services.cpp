#include "services/Services.h"

#include <cassert>

#include "persistence/SerializationManager.h"
#include "platform/Engine.h"

Services::Services(Platform& platformRef, Engine& engineRef)
    : platform(platformRef),
      engine(engineRef),
      settings(platformRef.preferences),
      serializationManager(std::make_unique<SerializationManager>(platformRef)),
      savedGameStore(serializationManager.get()) {
    engine.SetGameContext(this);
}

Services::~Services() {
    if (engine.GameContext() == this) engine.SetGameContext(nullptr);
}

Services& Services::Of(Engine& engine) {
    assert(engine.GameContext() && "the services of the run were not made");
    return *static_cast<Services*>(engine.GameContext());
}
