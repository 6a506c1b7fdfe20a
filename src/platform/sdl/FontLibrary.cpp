#include "platform/sdl/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <string_view>

#include "platform/Log.h"

void FontLibrary::FontCloser::operator()(TTF_Font* font) const {
    if (font) TTF_CloseFont(font);
}

std::optional<std::string> FontLibrary::FindWithFontconfig(const std::string& pattern,
                                                           bool& exactFamily) {
    exactFamily = false;
    if (!FcInit()) return std::nullopt;
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!query) return std::nullopt;
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    std::optional<std::string> file;
    if (match) {
        FcChar8* path = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            file = reinterpret_cast<const char*>(path);
        }
        std::string wanted = pattern.substr(0, pattern.find(':'));
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
            exactFamily = wanted == reinterpret_cast<const char*>(family);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(query);
    return file;
}

FontLibrary::FontLibrary(Log& log, const std::string& fontFile) : _log(log) {
    if (TTF_Init() != 0) {
        _log.Error(std::string("SDL2_ttf does not start, no text is drawn: ") + TTF_GetError());
        return;
    }
    _ttfStarted = true;
    auto opens = [](const std::string& file) {
        TTF_Font* probe = TTF_OpenFont(file.c_str(), 16);
        if (!probe) return false;
        TTF_CloseFont(probe);
        return true;
    };
    if (!fontFile.empty()) {
        if (opens(fontFile)) {
            _regularFile = _boldFile = fontFile;
            _syntheticBold = true;
            return;
        }
        _log.Error("The font " + fontFile + " does not open (" + TTF_GetError() +
                   "); using the default font");
    }
    // The package installs DejaVu at its Debian place; opening the files there directly
    // spares fontconfig's start-up (its configuration and caches) on every launch.
    if (opens(kInstalledRegularFile) && opens(kInstalledBoldFile)) {
        _regularFile = kInstalledRegularFile;
        _boldFile = kInstalledBoldFile;
        return;
    }
    bool exact = false;
    std::optional<std::string> regular = FindWithFontconfig(kRegularPattern, exact);
    if (regular && !exact) {
        _log.Warning(std::string("fontconfig has no ") + kRegularPattern + "; using " + *regular);
    }
    if (!regular || !opens(*regular)) {
        _log.Error(std::string("No font found for ") + kRegularPattern + ", no text is drawn");
        return;
    }
    _regularFile = *regular;
    std::optional<std::string> bold = FindWithFontconfig(kBoldPattern, exact);
    if (bold && *bold != *regular && opens(*bold)) {
        _boldFile = *bold;
    } else {
        _boldFile = _regularFile;
        _syntheticBold = true;
    }
}

FontLibrary::~FontLibrary() {
    _fonts.Clear();
    if (_ttfStarted) TTF_Quit();
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold) {
    if (!IsReady()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    int key = pixelSize * 2 + (bold ? 1 : 0);
    if (FontHandle* found = _fonts.Find(key)) return found->get();
    const std::string& file = bold ? _boldFile : _regularFile;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        if (!_reportedOpenFailure) {
            _log.Error("The font " + file + " does not open: " + TTF_GetError());
            _reportedOpenFailure = true;
        }
        return nullptr;
    }
    if (bold && _syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return _fonts.Insert(key, FontHandle(font), 1).get();
}

int FontLibrary::TextWidth(std::string_view text, bool bold, int pixelSize) {
    TTF_Font* font = Get(pixelSize, bold);
    if (!font || text.empty()) return 0;
    std::string s(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

int FontLibrary::LineHeight(int pixelSize) {
    TTF_Font* font = Get(pixelSize, false);
    if (!font) return std::max(1, pixelSize);
    return std::max(1, TTF_FontLineSkip(font));
}
