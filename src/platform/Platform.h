#pragma once

class IPreferences;
class IDataFolder;
class IResources;
class SeededRandom;
class IAudioOutput;
class ScreenMetrics;
class IGameServices;
class IPurchases;
class Log;

// Everything the game receives from the device, as interfaces. The app or a test harness
// owns the backends; the engine hands this record to whatever needs a device service.
struct Platform {
    IPreferences& preferences;
    IDataFolder& dataFolder;
    IResources& resources;
    SeededRandom& random;       // the seeded generator whose state a saved game keeps
    SeededRandom& clockRandom;  // the general generator, seeded from the clock
    IAudioOutput& audio;
    ScreenMetrics& screen;
    IGameServices& gameServices;
    IPurchases& purchases;
    Log& log;
};
