#include "app/DataValidator.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fmt/format.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <nlohmann/json.hpp>

#include "platform/DiskResources.h"
#include "platform/sdl/FontLibrary.h"
#include "services/LocalizationManager.h"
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
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool visible = false;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h && !visible; ++y) {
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

// Every string held under the key "Image" anywhere in the document.
void CollectImages(const nlohmann::json& node, std::vector<std::string>& out) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "Image" && it.value().is_string()) {
                out.push_back(it.value().get<std::string>());
            } else {
                CollectImages(it.value(), out);
            }
        }
    } else if (node.is_array()) {
        for (const auto& item : node) CollectImages(item, out);
    }
}

}  // namespace

DataValidator::DataValidator(std::string resourceDir, std::string fontFile)
    : _resourceDir(std::move(resourceDir)), _fontFile(std::move(fontFile)) {}

int DataValidator::Run(std::ostream& out, std::ostream& err) {
    _problems.clear();
    _summary.clear();
    std::error_code ec;
    if (!fs::is_directory(_resourceDir, ec)) {
        Problem("the resource folder " + _resourceDir + " does not exist");
    } else {
        CheckTexts();
        CheckPictures();
        CheckSounds();
        CheckGameConfig();
    }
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
        for (const auto& [key, translation] : table) {
            try {
                (void)fmt::format(fmt::runtime(translation), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            } catch (const fmt::format_error& e) {
                Problem(path + ": " + key + " is not a valid pattern (" + e.what() + ")");
            }
        }
        if (code == LocalizationManager::kFallbackLanguage) {
            english = std::move(table);
            continue;
        }
        for (const auto& [key, translation] : english) {
            if (!table.count(key)) keys.push_back(key);
        }
        std::sort(keys.begin(), keys.end());
        for (const auto& key : keys) Problem(path + ": " + key + " is missing");
    }
    _summary.push_back(fmt::format("{} languages, {} texts each", loaded, english.size()));
}

void DataValidator::CheckPictures() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(_resourceDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string ext = Lower(it->path().extension().string());
        if (ext == ".svg" || ext == ".png") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string name = fs::relative(file, _resourceDir, ec).generic_string();
        SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
        SDL_Surface* surface = nullptr;
        if (rw) {
            // Pictures are drawn at the size they are shown; one sample size proves they decode.
            surface = Lower(file.extension().string()) == ".svg"
                          ? IMG_LoadSizedSVG_RW(rw, kSamplePictureSize, kSamplePictureSize)
                          : IMG_Load_RW(rw, 0);
            SDL_RWclose(rw);
        }
        if (!surface) {
            Problem(name + ": does not decode (" + IMG_GetError() + ")");
            continue;
        }
        if (surface->w <= 0 || surface->h <= 0 || !HasVisiblePixel(surface)) {
            Problem(name + ": decodes to an empty picture");
        }
        SDL_FreeSurface(surface);
    }
    if (files.empty()) Problem("no pictures under " + _resourceDir);
    _summary.push_back(fmt::format("{} pictures", files.size()));
}

void DataValidator::CheckSounds() {
    SoundSynthesizer synthesizer;
    auto check = [this](const PcmClip& clip, const std::string& what) {
        bool audible =
            std::any_of(clip.samples.begin(), clip.samples.end(), [](int16_t s) { return s != 0; });
        if (clip.LengthSeconds() <= 0.0f || !audible) Problem("sound " + what + ": silent");
    };
    for (int id = 0; id < SoundSynthesizer::kEffectCount; ++id) {
        PcmClip clip = synthesizer.SynthesizeEffect(id);
        std::string name(SoundSynthesizer::EffectName(id));
        if (clip.name != name) Problem("sound " + std::to_string(id) + ": named " + clip.name);
        check(clip, name);
    }
    check(synthesizer.SynthesizeMusic(), "Music");
    _summary.push_back(
        fmt::format("{} sound effects and the music", SoundSynthesizer::kEffectCount));
}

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
    if (!_fontFile.empty()) {
        CheckFontFile("font --font", _fontFile);
        ++found;
    } else {
        // The same lookup the window game makes; a substitute family or a bold face that is
        // only the regular one would still draw, but not with the game's type.
        std::optional<std::string> regularFile;
        for (const char* pattern : {FontLibrary::kRegularPattern, FontLibrary::kBoldPattern}) {
            bool exactFamily = false;
            std::optional<std::string> file = FontLibrary::FindWithFontconfig(pattern, exactFamily);
            const std::string what = std::string("font ") + pattern;
            if (!file || !exactFamily) {
                Problem(what + ": fontconfig does not find it");
            } else if (regularFile && *file == *regularFile) {
                Problem(what + ": fontconfig finds no face of its own");
            } else {
                CheckFontFile(what, *file);
                ++found;
            }
            if (!regularFile && file) regularFile = file;
        }
        FcFini();
    }
    TTF_Quit();
    _summary.push_back(fmt::format("{} font{}", found, found == 1 ? "" : "s"));
}

void DataValidator::CheckGameConfig() {
    DiskResources resources(_resourceDir);
    std::optional<std::string> text = resources.LoadText("Data/GameConfig");
    if (!text) {
        _summary.push_back("no achievement configuration yet (Data/GameConfig), skipped");
        return;
    }
    nlohmann::json config = nlohmann::json::parse(*text, nullptr, false);
    if (config.is_discarded()) {
        Problem("Data/GameConfig: not valid JSON");
        return;
    }
    std::vector<std::string> images;
    CollectImages(config, images);
    for (const auto& image : images) {
        if (!resources.PictureFile(image))
            Problem("Data/GameConfig: picture " + image + " missing");
    }
    _summary.push_back(fmt::format("the achievement configuration ({} pictures)", images.size()));
}
