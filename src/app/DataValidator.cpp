/*
 * Loads the game's resources the way the game does and collects what fails. Run calls the checks
 * one after another; each adds failures to a shared problem list and a line to a shared summary,
 * and only one of the two lists is printed at the end. The achievement configuration is read
 * before the pictures, because it names some of them. A failed check does not stop the others, so
 * one run reports as much as it can.
 */
#include "app/DataValidator.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/ResourceReferences.h"
#include "persistence/GameConfig.h"
#include "platform/DiskResources.h"
#include "platform/Log.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/FontconfigLibrary.h"
#include "platform/sdl/ImageLibrary.h"
#include "services/AudioMaster.h"
#include "services/LocalizationManager.h"
#include "services/SoundBank.h"
#include "services/SoundSynthesizer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSamplePictureSize = 64;
constexpr int kSampleFontSize = 24;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Whether a decoded picture has at least one pixel that is not fully transparent.
bool HasVisiblePixel(SDL_Surface* surface) {
    // The RGBA32 format has its bytes in the order red, green, blue, alpha on any machine, so
    // alpha is byte 3 of each pixel whatever the source format was.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool visible = false;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h && !visible; ++y) {
        // Rows are pitch bytes apart, which can be more than 4 * w because of padding.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            if (row[x * 4 + 3] != 0) {
                visible = true;
                break;
            }
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return visible;
}

// "; used by A and 3 more" for the users of one file; empty when nothing names it.
std::string UsedBy(const std::vector<std::string>& users) {
    if (users.empty()) return {};
    std::string text = "; used by " + users.front();
    if (users.size() > 1) text += fmt::format(" and {} more", users.size() - 1);
    return text;
}

}  // namespace

DataValidator::DataValidator(std::string resourceDir, std::string fontFile)
    : _resourceDir(std::move(resourceDir)), _fontFile(std::move(fontFile)) {}

int DataValidator::Run(std::ostream& out, std::ostream& err) {
    // Cleared first, so a second Run on the same object does not repeat old findings.
    _problems.clear();
    _summary.clear();
    // The error_code overload reports an unreadable path as "not a directory" instead of throwing.
    std::error_code ec;
    if (!fs::is_directory(_resourceDir, ec)) {
        Problem("the resource folder " + _resourceDir + " does not exist");
    } else {
        CheckTexts();
        // The inner call runs first, so the configuration's summary line comes before that of the
        // pictures.
        CheckPictures(CheckGameConfig());
        CheckSounds();
    }
    // Outside the else branch: fonts do not come from the resource folder, so they are checked
    // even when it is missing.
    CheckFonts();
    // SDL keeps the last error text per thread; free it so a check leaves nothing behind.
    SDL_TLSCleanup();
    for (const auto& problem : _problems) err << "crewroll: " << problem << "\n";
    if (!_problems.empty()) {
        err << "crewroll: " << _problems.size() << " problem" << (_problems.size() == 1 ? "" : "s")
            << " in the game data (" << _resourceDir << ")\n";
        return 1;
    }
    out << "The game data is complete (" << _resourceDir << "):\n";
    for (const auto& line : _summary) out << "  " << line << "\n";
    return 0;
}

void DataValidator::CheckTexts() {
    DiskResources resources(_resourceDir);
    LocalizationManager::Table english;
    size_t loaded = 0;
    for (std::string_view code : LocalizationManager::kLanguages) {
        const std::string path = "Localization/" + std::string(code);
        std::optional<std::string> text = resources.LoadText(path);
        if (!text) {
            Problem(path + ": missing");
            continue;
        }
        LocalizationManager::Table table = LocalizationManager::Parse(*text);
        if (table.empty()) {
            Problem(path + ": holds no translations");
            continue;
        }
        ++loaded;
        // A translation that fmt cannot format shows its key in the game.
        std::vector<std::string> keys;
        // The pattern is formatted with a row of zeros as arguments. A lone brace or an index
        // beyond them throws, and the key is reported.
        for (const auto& [key, translation] : table) {
            try {
                (void)fmt::format(fmt::runtime(translation), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            } catch (const fmt::format_error& e) {
                Problem(path + ": " + key + " is not a valid pattern (" + e.what() + ")");
            }
        }
        // The fallback table is the yardstick for the others. Until it is stored, english is empty
        // and no key counts as missing, so this language has to come first in kLanguages.
        if (code == LocalizationManager::kFallbackLanguage) {
            english = std::move(table);
            continue;
        }
        for (const auto& [key, translation] : english) {
            if (!table.count(key)) keys.push_back(key);
        }
        // Sorted so that the report does not depend on the table's own order.
        std::sort(keys.begin(), keys.end());
        for (const auto& key : keys) Problem(path + ": " + key + " is missing");
    }
    _summary.push_back(fmt::format("{} languages, {} texts each", loaded, english.size()));
}

void DataValidator::CheckPictures(std::vector<ResourceReferences::Use> uses) {
    // The achievement pictures, then what the game's views show: its scenes, cards, dice,
    // popups and screen parts.
    for (auto& use : ResourceReferences::Pictures(_resourceDir)) uses.push_back(std::move(use));
    // Groups the uses by path, so a picture shown in five places is looked up once and reported
    // once, with its users counted.
    std::map<std::string, std::vector<std::string>> usersByPath;
    for (auto& use : uses) usersByPath[use.path].push_back(std::move(use.user));

    // Each named picture must exist; the file behind it is decoded with the others below.
    DiskResources resources(_resourceDir);
    std::map<std::string, std::vector<std::string>> usersByFile;
    std::error_code ec;
    for (const auto& [path, users] : usersByPath) {
        std::optional<std::string> file;
        // A path that fails IsSafePath is never looked up and is reported as missing.
        if (IResources::IsSafePath(path)) file = resources.PictureFile(path);
        if (!file) {
            Problem("picture " + path + ": missing" + UsedBy(users));
            continue;
        }
        // Several names can lead to one file, so their users are gathered under it. The key is the
        // path relative to the resource folder with forward slashes, the same form the decoding
        // loop below searches for.
        auto& fileUsers = usersByFile[fs::relative(*file, _resourceDir, ec).generic_string()];
        fileUsers.insert(fileUsers.end(), users.begin(), users.end());
    }

    // Every picture file shipped must decode, whether or not something names it yet.
    std::vector<fs::path> files;
    // Advanced with increment(ec), since ++ would throw on an unreadable folder; an error ends the
    // walk.
    for (auto it = fs::recursive_directory_iterator(_resourceDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string ext = Lower(it->path().extension().string());
        if (ext == ".svg" || ext == ".png") files.push_back(it->path());
    }
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    const ImageLibrary::Functions* images = ImageLibrary::Default().Open(Log::Global());
    // One problem stands for all the pictures here. With no files the loop below does not run, so
    // a null images is never used.
    if (!images && !files.empty()) {
        Problem("pictures: SDL2_image cannot be loaded, so none of them decodes");
        return;
    }
    for (const auto& file : files) {
        const std::string name = fs::relative(file, _resourceDir, ec).generic_string();
        auto named = usersByFile.find(name);
        const std::string usedBy = named == usersByFile.end() ? "" : UsedBy(named->second);
        SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
        // Stays null both when the file cannot be opened and when it does not decode, so one test
        // below covers both.
        SDL_Surface* surface = nullptr;
        if (rw) {
            // Pictures are drawn at the size they are shown; one sample size proves they decode.
            surface = Lower(file.extension().string()) == ".svg"
                          ? images->loadSizedSvgRw(rw, kSamplePictureSize, kSamplePictureSize)
                          : images->loadRw(rw, 0);
            // Closed here once for both loaders; the 0 passed to loadRw leaves the stream open.
            SDL_RWclose(rw);
        }
        if (!surface) {
            Problem(name + ": does not decode (" + SDL_GetError() + ")" + usedBy);
            continue;
        }
        // The size is tested first, so the pixel scan only sees surfaces with an area. The surface
        // is freed below in either case.
        if (surface->w <= 0 || surface->h <= 0 || !HasVisiblePixel(surface)) {
            Problem(name + ": decodes to an empty picture" + usedBy);
        }
        SDL_FreeSurface(surface);
    }
    if (files.empty()) Problem("no pictures under " + _resourceDir);
    _summary.push_back(fmt::format("{} pictures, {} of them named by the game's views",
                                   files.size(), usersByFile.size()));
}

void DataValidator::CheckSounds() {
    static_assert(SoundBank::kEffectCount == AudioMaster::kSoundCount,
                  "every sound id has a recipe");
    // The clips the game plays, through the same bank.
    SoundBank bank;
    // Shared by the effects and the music. A clip passes when it has a positive length and at
    // least one sample other than zero.
    auto check = [this](const AudioClip* clip, const std::string& what) {
        if (!clip) {
            Problem("sound " + what + ": no clip");
            return;
        }
        const std::vector<int16_t> samples = clip->WaitSamples().ReadAll();
        bool audible =
            std::any_of(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
        if (clip->lengthSeconds <= 0.0f || !audible) Problem("sound " + what + ": silent");
    };
    for (int id = 0; id < AudioMaster::kSoundCount; ++id) {
        const AudioClip* clip = bank.Effect(id);
        std::string name(SoundSynthesizer::EffectName(id));
        // Guards against the bank and the synthesizer disagreeing about which sound an id means. A
        // null clip is left to check, which reports it.
        if (clip && clip->name != name) {
            Problem("sound " + std::to_string(id) + ": named " + clip->name + ", not " + name);
        }
        check(clip, std::to_string(id) + " (" + name + ")");
    }
    check(&bank.Music(), "Music");
    _summary.push_back(fmt::format("{} sound effects and the music", AudioMaster::kSoundCount));
}

// Opening the font is the whole test. SDL2_ttf must be running, so call this only between the
// TTF_Init and TTF_Quit of CheckFonts.
void DataValidator::CheckFontFile(const std::string& what, const std::string& file) {
    TTF_Font* font = TTF_OpenFont(file.c_str(), kSampleFontSize);
    if (!font) {
        Problem(what + ": " + file + " does not open (" + TTF_GetError() + ")");
        return;
    }
    TTF_CloseFont(font);
}

void DataValidator::CheckFonts() {
    if (TTF_Init() != 0) {
        Problem(std::string("fonts: SDL2_ttf does not start (") + TTF_GetError() + ")");
        return;
    }
    int found = 0;
    // A font given by the user replaces the default lookup altogether, so fontconfig is not asked.
    if (!_fontFile.empty()) {
        CheckFontFile("font --font", _fontFile);
        ++found;
    } else {
        // The same lookup the window game makes; a substitute family or a bold face that is
        // only the regular one would still draw, but not with the game's type.
        std::optional<std::string> regularFile;
        // The regular pattern goes first, because the bold one is compared with the file it found.
        for (const char* pattern : {FontLibrary::kRegularPattern, FontLibrary::kBoldPattern}) {
            bool exactFamily = false;
            std::optional<std::string> file = FontLibrary::FindWithFontconfig(pattern, exactFamily);
            const std::string what = std::string("font ") + pattern;
            // A file from another family counts as not found, even though it could be opened.
            if (!file || !exactFamily) {
                Problem(what + ": fontconfig does not find it");
            } else if (regularFile && *file == *regularFile) {
                Problem(what + ": fontconfig finds no face of its own");
            } else {
                CheckFontFile(what, *file);
                ++found;
            }
            // Set after the comparison above, so the regular face is not compared with itself. A
            // substitute file is remembered too.
            if (!regularFile && file) regularFile = file;
        }
        // Frees fontconfig's caches, so that a leak checker sees only the game's own.
        if (FontconfigLibrary::Default().IsLoaded()) {
            FontconfigLibrary::Default().Open(Log::Global())->fini();
        }
    }
    TTF_Quit();
    _summary.push_back(fmt::format("{} font{}", found, found == 1 ? "" : "s"));
}

std::vector<ResourceReferences::Use> DataValidator::CheckGameConfig() {
    const std::string name = GameConfig::kResourcePath;
    DiskResources resources(_resourceDir);
    std::optional<std::string> text = resources.LoadText(name);
    // Starts from the built-in entries, which stay in force when the file is missing or is not
    // JSON; their pictures are then checked instead.
    GameConfig config = GameConfig::Defaults();
    if (!text) {
        Problem(name + ": missing (the achievements fall back to their built-in entries)");
    } else if (nlohmann::json::parse(*text, nullptr, false).is_discarded()) {
        Problem(name + ": not valid JSON");
    } else {
        std::vector<std::string> problems;
        config = GameConfig::Parse(*text, problems);
        for (const auto& problem : problems) Problem(name + ": " + problem);
    }
    // The pictures of the configuration the game ends up with, built-in entries included.
    std::vector<ResourceReferences::Use> uses;
    for (const auto& entry : config.AchievementList.Achievements) {
        // The user text ends up in the picture report, so a missing image names the achievement
        // that needs it.
        uses.push_back({entry.Image, "achievement " + AchievementName(entry.Achievement)});
    }
    _summary.push_back(fmt::format("the achievement configuration ({} achievements)", uses.size()));
    return uses;
}
