/*
 * Decides where a run of the game finds its resources and keeps its files, then builds the
 * platform objects on top of those choices. A folder given in the options wins over the standard
 * one, and a store without a folder lives in memory. The constructor settles the folders first,
 * makes the stores from them, and gathers everything into `_platform`.
 */
#include "app/AppPlatform.h"

#include <SDL.h>

#include <filesystem>

#include "app/DataDirectories.h"
#include "platform/DiskDataFolder.h"
#include "platform/JsonFilePreferences.h"
#include "platform/MemoryDataFolder.h"
#include "platform/MemoryPreferences.h"

namespace {
// The folder given on the command line, else the standard one; nothing when neither is known.
std::optional<std::string> OrDefault(const std::string& value,
                                     std::optional<std::string> (*standard)()) {
    if (!value.empty()) return value;
    return standard();
}

std::unique_ptr<IPreferences> MakePreferences(const std::optional<std::string>& folder) {
    if (!folder) return std::make_unique<MemoryPreferences>();
    return std::make_unique<JsonFilePreferences>(*folder + "/settings.json", Log::Global());
}

std::unique_ptr<IDataFolder> MakeDataFolder(const std::optional<std::string>& folder) {
    if (!folder) return std::make_unique<MemoryDataFolder>();
    return std::make_unique<DiskDataFolder>(*folder, Log::Global());
}

}  // namespace

AppPlatform::StoreFolders AppPlatform::FindStoreFolders(const AppOptions& options) {
    // Each folder is settled on its own, so one may come from the options and the other from the
    // standard place.
    StoreFolders folders{OrDefault(options.configDir, DataDirectories::ConfigDir),
                         OrDefault(options.dataDir, DataDirectories::DataDir)};
    if (!folders.config || !folders.data) {
        // Said once, before anything is read: nothing of this run will be kept.
        Log::Global().Error(
            "No home folder is known (HOME and the XDG folders are unset and the user has no "
            "home in the password database), so nothing is stored: the settings, saved game "
            "and records of this run are kept in memory only");
    }
    return folders;
}

std::optional<std::string> AppPlatform::InstalledResourceDir() {
    // SDL_GetBasePath needs no SDL_Init; it is the folder of the executable, with a slash.
    char* base = SDL_GetBasePath();
    if (!base) return std::nullopt;
    // From /usr/bin/ this gives /usr/bin/../share/crewroll, which is cleaned below to
    // /usr/share/crewroll.
    std::filesystem::path dir = std::filesystem::path(base) / ".." / "share" / "crewroll";
    SDL_free(base);
    std::error_code ec;
    // With an error code passed, a folder that cannot be examined counts as absent instead of
    // throwing.
    if (!std::filesystem::is_directory(dir, ec)) return std::nullopt;
    std::filesystem::path clean = std::filesystem::weakly_canonical(dir, ec);
    return (ec ? dir : clean).string();
}

std::string AppPlatform::FindResourceDir(const AppOptions& options) {
    // Returned without a check, so a mistyped folder is not silently replaced by another;
    // MissingResourceDirMessage can then name it.
    if (!options.resourceDir.empty()) return options.resourceDir;
    if (auto installed = InstalledResourceDir()) return *installed;
    std::error_code ec;
    if (std::filesystem::is_directory(CREWROLL_RESOURCE_DIR, ec)) return CREWROLL_RESOURCE_DIR;
    // Last resort, relative to the working directory and possibly absent.
    return "resources";
}

std::optional<std::string> AppPlatform::MissingResourceDirMessage(const std::string& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return std::nullopt;
    return "crewroll: the game's resources were not found (looked in " + dir +
           "; an installed game keeps them in <prefix>/share/crewroll next to "
           "<prefix>/bin/crewroll). Give their folder with --resources DIR.";
}

// Members are built in the order the class declares them, so the folders must be declared before
// the stores and `_resources`, and `_platform` after what it is given. `audio` must not be null,
// as it is dereferenced here. A given seed makes both generators repeatable, and the XOR keeps
// their seeds apart: 1 gives 1 and 0x9E3779B8.
AppPlatform::AppPlatform(const AppOptions& options, std::unique_ptr<IAudioOutput> audio)
    : _resourceDir(FindResourceDir(options)),
      _folders(FindStoreFolders(options)),
      _preferences(MakePreferences(_folders.config)),
      _dataFolder(MakeDataFolder(_folders.data)),
      _resources(_resourceDir),
      _random(options.seed ? *options.seed : SeededRandom::ClockSeed()),
      _clockRandom(options.seed ? *options.seed ^ 0x9E3779B9u : SeededRandom::ClockSeed()),
      _audio(std::move(audio)),
      _platform{*_preferences, *_dataFolder, _resources,    _random,    _clockRandom,
                *_audio,       _screen,      _gameServices, _purchases, Log::Global()} {
    if (options.screenWidth) {
        _screen.widthPixels = *options.screenWidth;
        _screen.heightPixels = *options.screenHeight;
        // The safe area is the whole screen, with no margins: 540 x 960 gives {0, 0, 540, 960}.
        _screen.safeArea = {0, 0, static_cast<float>(*options.screenWidth),
                            static_cast<float>(*options.screenHeight)};
    }
    if (options.dpi) _screen.dotsPerInch = *options.dpi;
}
