#pragma once

#include <SDL_image.h>

#include <string>

#include "platform/sdl/RuntimeLibrary.h"

class Log;

// SDL2_image, opened the first time a picture has to be decoded rather than linked: it brings
// a dozen codec libraries (PNG, JPEG, TIFF, WebP...) that the dynamic loader would otherwise
// map and relocate before main on every start, while a start with a filled picture disk cache
// decodes nothing. When the library cannot be opened the first caller's log gets one
// diagnostic, and every later call answers null: pictures are drawn as nothing and
// screenshots report an error.
class ImageLibrary {
public:
    static constexpr const char* kDefaultName = "libSDL2_image-2.0.so.0";

    // The functions the game uses, with the types of the headers it is built against.
    struct Functions {
        decltype(&IMG_Load) load = nullptr;
        decltype(&IMG_Load_RW) loadRw = nullptr;
        decltype(&IMG_LoadSizedSVG_RW) loadSizedSvgRw = nullptr;
        decltype(&IMG_SavePNG) savePng = nullptr;
    };

    // `name` is what SDL_LoadObject opens (a library name that does not exist shows the
    // failure in a test).
    explicit ImageLibrary(std::string name = kDefaultName);

    // The one the game uses.
    static ImageLibrary& Default();

    // The functions, opening the library on the first call; null when it cannot be opened
    // (told once, to `log`).
    const Functions* Open(Log& log);
    // Whether the library has been opened.
    bool IsLoaded() const { return _library.IsLoaded(); }

private:
    RuntimeLibrary _library;
    Functions _functions;
};
