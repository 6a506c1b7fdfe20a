#include "app/AppPlatform.h"

#include <filesystem>

#include "app/DataDirectories.h"

namespace {
std::string OrDefault(const std::string& value, const std::string& fallback) {
    return value.empty() ? fallback : value;
}
}  // namespace

std::string AppPlatform::FindResourceDir(const AppOptions& options) {
    if (!options.resourceDir.empty()) return options.resourceDir;
    std::error_code ec;
    if (std::filesystem::is_directory(CREWROLL_RESOURCE_DIR, ec)) return CREWROLL_RESOURCE_DIR;
    return "resources";
}

AppPlatform::AppPlatform(const AppOptions& options, std::unique_ptr<IAudioOutput> audio)
    : _resourceDir(FindResourceDir(options)),
      _preferences(OrDefault(options.configDir, DataDirectories::ConfigDir()) + "/settings.json",
                   Log::Global()),
      _dataFolder(OrDefault(options.dataDir, DataDirectories::DataDir()), Log::Global()),
      _resources(_resourceDir),
      _random(options.seed ? *options.seed : SeededRandom::ClockSeed()),
      _clockRandom(options.seed ? *options.seed ^ 0x9E3779B9u : SeededRandom::ClockSeed()),
      _audio(std::move(audio)),
      _platform{_preferences, _dataFolder, _resources,    _random,    _clockRandom,
                *_audio,      _screen,     _gameServices, _purchases, Log::Global()} {
    if (options.screenWidth) {
        _screen.widthPixels = *options.screenWidth;
        _screen.heightPixels = *options.screenHeight;
        _screen.safeArea = {0, 0, static_cast<float>(*options.screenWidth),
                            static_cast<float>(*options.screenHeight)};
    }
    if (options.dpi) _screen.dotsPerInch = *options.dpi;
}
