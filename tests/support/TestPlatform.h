#pragma once

#include "platform/DiskResources.h"
#include "platform/IResources.h"
#include "platform/Log.h"
#include "platform/MemoryDataFolder.h"
#include "platform/MemoryPreferences.h"
#include "platform/OfflineGameServices.h"
#include "platform/OfflinePurchases.h"
#include "platform/Platform.h"
#include "platform/RecordingAudioOutput.h"
#include "platform/ScreenMetrics.h"
#include "platform/SeededRandom.h"

// In-memory device services for tests: settings and records in memory, the project's real
// resources, a recording audio backend and offline services, all seeded for repeatability.
class TestPlatform {
public:
    explicit TestPlatform(uint32_t seed = 12345)
        : random(seed),
          clockRandom(seed ^ 0x9E3779B9u),
          resources(CREWROLL_RESOURCE_DIR),
          platform{preferences, dataFolder, resources,    random,    clockRandom,
                   audio,       screen,     gameServices, purchases, log} {
        log.SetCapture(true);
        log.SetStderrThreshold(Log::Level::Error);
    }

    MemoryPreferences preferences;
    MemoryDataFolder dataFolder;
    SeededRandom random;
    SeededRandom clockRandom;
    DiskResources resources;
    RecordingAudioOutput audio;
    ScreenMetrics screen;
    OfflineGameServices gameServices;
    OfflinePurchases purchases;
    Log log;
    Platform platform;
};
