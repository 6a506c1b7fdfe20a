#pragma once

class Engine;

// Registers every scene of the game with the engine, by name.
namespace SceneCatalog {
void RegisterAll(Engine& engine);
}
