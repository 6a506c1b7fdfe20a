#include "persistence/SerializationManager.h"

#include "platform/IDataFolder.h"
#include "platform/Platform.h"

void SerializationManager::RemoveSaveData(Platform& platform) {
    if (platform.dataFolder.Exists(kFileName)) platform.dataFolder.Delete(kFileName);
}
