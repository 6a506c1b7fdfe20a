#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

#include "platform/sdl/RuntimeLibrary.h"

class Log;

// fontconfig, opened only when a font has to be looked up rather than linked: the game opens
// the DejaVu files where their package puts them, so fontconfig is the fallback when they are
// missing, and linking it would cost every start its loading before main. When it cannot be
// opened the first caller's log gets one diagnostic and no font is found through it.
class FontconfigLibrary {
public:
    static constexpr const char* kDefaultName = "libfontconfig.so.1";

    // The functions the game uses, with the types of the headers it is built against.
    struct Functions {
        decltype(&FcInit) init = nullptr;
        decltype(&FcFini) fini = nullptr;
        decltype(&FcNameParse) nameParse = nullptr;
        decltype(&FcConfigSubstitute) configSubstitute = nullptr;
        decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
        decltype(&FcFontMatch) fontMatch = nullptr;
        decltype(&FcPatternGetString) patternGetString = nullptr;
        decltype(&FcPatternDestroy) patternDestroy = nullptr;
    };

    // `name` is what SDL_LoadObject opens (a library name that does not exist shows the
    // failure in a test).
    explicit FontconfigLibrary(std::string name = kDefaultName);

    // The one the game uses.
    static FontconfigLibrary& Default();

    // The functions, opening the library on the first call; null when it cannot be opened
    // (told once, to `log`).
    const Functions* Open(Log& log);
    // Whether the library has been opened.
    bool IsLoaded() const { return _library.IsLoaded(); }

private:
    RuntimeLibrary _library;
    Functions _functions;
};
