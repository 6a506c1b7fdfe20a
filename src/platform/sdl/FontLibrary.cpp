/*
 * Finds a regular and a bold font file, keeps one open font for each and measures text with them.
 * The constructor tries the given file, then the installed pair, then fontconfig, and stops at the
 * first that opens. Open fills in the file names and faces together, and a non-empty regular name
 * is what makes the library ready. Measuring goes through Get, which resizes the shared font in
 * place, so a pointer from an earlier call changes size with it.
 */
#include "platform/sdl/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <string_view>

#include "platform/Log.h"
#include "platform/sdl/FontconfigLibrary.h"

void FontLibrary::FontCloser::operator()(TTF_Font* font) const {
    if (font) TTF_CloseFont(font);
}

std::optional<std::string> FontLibrary::FindWithFontconfig(const std::string& pattern,
                                                           bool& exactFamily) {
    exactFamily = false;
    const FontconfigLibrary::Functions* fc = FontconfigLibrary::Default().Open(Log::Global());
    // The function table is null when the library could not be opened, so this test has to come
    // before any call through it.
    if (!fc || !fc->init()) return std::nullopt;
    FcPattern* query = fc->nameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!query) return std::nullopt;
    // Substitution applies the configured rules and fills in defaults; fontconfig expects both on
    // a pattern before it is matched.
    fc->configSubstitute(nullptr, query, FcMatchPattern);
    fc->defaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc->fontMatch(nullptr, query, &result);
    std::optional<std::string> file;
    if (match) {
        FcChar8* path = nullptr;
        FcChar8* family = nullptr;
        // The strings belong to the matched pattern, so the path is copied and the family compared
        // before that pattern is destroyed.
        if (fc->patternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            file = reinterpret_cast<const char*>(path);
        }
        // Fontconfig answers with the nearest font it has, which may be another family. The name
        // up to the colon is compared, so "DejaVu Sans:bold" is checked as "DejaVu Sans"; without
        // a colon the whole pattern is used.
        std::string wanted = pattern.substr(0, pattern.find(':'));
        if (fc->patternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
            exactFamily = wanted == reinterpret_cast<const char*>(family);
        }
        fc->patternDestroy(match);
    }
    fc->patternDestroy(query);
    return file;
}

FontLibrary::FontLibrary(Log& log, const std::string& fontFile) : _log(log) {
    if (TTF_Init() != 0) {
        _log.Error(std::string("SDL2_ttf does not start, no text is drawn: ") + TTF_GetError());
        return;
    }
    _ttfStarted = true;
    // One file serves both faces here, with the bold style set on the second. A file that does not
    // open is logged and the search goes on.
    if (!fontFile.empty()) {
        if (Open(fontFile, fontFile, true)) return;
        _log.Error("The font " + fontFile + " does not open (" + TTF_GetError() +
                   "); using the default font");
    }
    // The package installs DejaVu at its Debian place; opening the files there directly
    // spares fontconfig's start-up (its configuration and caches) on every launch.
    if (Open(kInstalledRegularFile, kInstalledBoldFile, false)) return;
    bool exact = false;
    std::optional<std::string> regular = FindWithFontconfig(kRegularPattern, exact);
    if (regular && !exact) {
        _log.Warning(std::string("fontconfig has no ") + kRegularPattern + "; using " + *regular);
    }
    if (!regular || !Open(*regular, *regular, true)) {
        _log.Error(std::string("No font found for ") + kRegularPattern + ", no text is drawn");
        return;
    }
    // A usable pair is already open by now, with bold synthesised from the regular file. A
    // separate bold file replaces it, and if that one fails to open the synthesised pair stays.
    std::optional<std::string> bold = FindWithFontconfig(kBoldPattern, exact);
    if (bold && *bold != *regular) Open(*regular, *bold, false);
}

bool FontLibrary::Open(const std::string& regularFile, const std::string& boldFile,
                       bool syntheticBold) {
    FontHandle regular(TTF_OpenFont(regularFile.c_str(), kFirstPixelSize));
    // The bold file is tried only once the regular one is open. Both handles are local until then,
    // so an early return closes whatever was opened and leaves the members untouched.
    FontHandle bold(regular ? TTF_OpenFont(boldFile.c_str(), kFirstPixelSize) : nullptr);
    if (!regular || !bold) return false;
    if (syntheticBold) TTF_SetFontStyle(bold.get(), TTF_STYLE_BOLD);
    for (TTF_Font* font : {regular.get(), bold.get()}) {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    _regularFile = regularFile;
    _boldFile = boldFile;
    _syntheticBold = syntheticBold;
    _faces[0] = {std::move(regular), kFirstPixelSize};
    _faces[1] = {std::move(bold), kFirstPixelSize};
    return true;
}

FontLibrary::~FontLibrary() {
    // Members are destroyed only after this body has run, so the fonts are closed by hand while
    // SDL2_ttf is still up.
    for (Face& face : _faces) face.font.reset();
    if (_ttfStarted) TTF_Quit();
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold) {
    if (!IsReady()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    Face& face = _faces[bold ? 1 : 0];
    if (face.pixelSize != pixelSize) {
        if (TTF_SetFontSize(face.font.get(), pixelSize) != 0) {
            if (!_reportedSizeFailure) {
                _log.Error("The font " + (bold ? _boldFile : _regularFile) + " has no size " +
                           std::to_string(pixelSize) + ": " + TTF_GetError());
                _reportedSizeFailure = true;
            }
            // The clamped size is at least 1, so 0 never matches and the next call sets the size
            // again instead of trusting a font left in an unknown state.
            face.pixelSize = 0;
            return nullptr;
        }
        face.pixelSize = pixelSize;
    }
    return face.font.get();
}

int FontLibrary::TextWidth(std::string_view text, bool bold, int pixelSize) {
    TTF_Font* font = Get(pixelSize, bold);
    if (!font || text.empty()) return 0;
    // A string_view need not end in a zero byte, which the C function relies on.
    std::string s(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

int FontLibrary::LineHeight(int pixelSize) {
    TTF_Font* font = Get(pixelSize, false);
    // Without a font the pixel size stands in for the line height, so layout still gets a positive
    // step.
    if (!font) return std::max(1, pixelSize);
    return std::max(1, TTF_FontLineSkip(font));
}
