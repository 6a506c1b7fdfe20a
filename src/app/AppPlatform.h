#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "platform/DiskResources.h"
#include "platform/IAudioOutput.h"
#include "platform/IDataFolder.h"
#include "platform/IPreferences.h"
#include "platform/Log.h"
#include "platform/OfflineGameServices.h"
#include "platform/OfflinePurchases.h"
#include "platform/Platform.h"
#include "platform/ScreenMetrics.h"
#include "platform/SeededRandom.h"

// The device services of the desktop program: settings and records on disk, resources from
// the resource folder, offline game services and store. The audio backend is given (SDL audio
// in a window, a recording one headless). When no home folder is known (and no folder is
// given), nothing is stored: the settings and records of the run are kept in memory, and one
// message says so.
class AppPlatform {
public:
    AppPlatform(const AppOptions& options, std::unique_ptr<IAudioOutput> audio);

    Platform& platform() { return _platform; }
    ScreenMetrics& screen() { return _screen; }
    IAudioOutput& audio() { return *_audio; }
    const std::string& resourceDir() const { return _resourceDir; }

    // The resource folder: --resources, else <executable's folder>/../share/crewroll (an
    // installed game), else the source tree's (a build), else ./resources.
    static std::string FindResourceDir(const AppOptions& options);
    // <executable's folder>/../share/crewroll when that folder exists.
    static std::optional<std::string> InstalledResourceDir();
    // The one message to print when the resource folder does not exist; nothing when it does.
    static std::optional<std::string> MissingResourceDirMessage(const std::string& dir);

    // Where the settings and the records are stored; nothing where no folder is known.
    struct StoreFolders {
        std::optional<std::string> config;
        std::optional<std::string> data;
    };
    static StoreFolders FindStoreFolders(const AppOptions& options);
    const StoreFolders& folders() const { return _folders; }

private:
    std::string _resourceDir;
    StoreFolders _folders;
    std::unique_ptr<IPreferences> _preferences;
    std::unique_ptr<IDataFolder> _dataFolder;
    DiskResources _resources;
    SeededRandom _random;
    SeededRandom _clockRandom;
    std::unique_ptr<IAudioOutput> _audio;
    ScreenMetrics _screen;
    OfflineGameServices _gameServices;
    OfflinePurchases _purchases;
    Platform _platform;
};
