#pragma once

struct Platform;

// The saved game's file operations. For now only the removal that the end of a game needs;
// the saved game itself adds the rest.
class SerializationManager {
  public:
    static constexpr const char* kFileName = "/game.save";

    // Deletes the saved game when there is one; nothing otherwise.
    static void RemoveSaveData(Platform& platform);
};
