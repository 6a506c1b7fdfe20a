#include "platform/sdl/FontconfigLibrary.h"

#include <SDL.h>

#include "platform/Log.h"

FontconfigLibrary::FontconfigLibrary(std::string name) : _name(std::move(name)) {}

FontconfigLibrary::~FontconfigLibrary() {
    if (_handle) SDL_UnloadObject(_handle);
}

FontconfigLibrary& FontconfigLibrary::Default() {
    // Never destroyed, like the library it holds: nothing is unloaded while statics go.
    static FontconfigLibrary* library = new FontconfigLibrary();
    return *library;
}

bool FontconfigLibrary::IsLoaded() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _handle != nullptr;
}

namespace {

template <typename Pointer>
void Resolve(void* handle, const char* name, Pointer& out, std::string& missing) {
    out = reinterpret_cast<Pointer>(SDL_LoadFunction(handle, name));
    if (!out && missing.empty()) missing = name;
}

}  // namespace

const FontconfigLibrary::Functions* FontconfigLibrary::Open(Log& log) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_tried) return _handle ? &_functions : nullptr;
    _tried = true;
    void* handle = SDL_LoadObject(_name.c_str());
    if (!handle) {
        log.Error("fontconfig (" + _name +
                  ") cannot be loaded, so no font is looked up: " + SDL_GetError());
        return nullptr;
    }
    Functions functions;
    std::string missing;
    Resolve(handle, "FcInit", functions.init, missing);
    Resolve(handle, "FcFini", functions.fini, missing);
    Resolve(handle, "FcNameParse", functions.nameParse, missing);
    Resolve(handle, "FcConfigSubstitute", functions.configSubstitute, missing);
    Resolve(handle, "FcDefaultSubstitute", functions.defaultSubstitute, missing);
    Resolve(handle, "FcFontMatch", functions.fontMatch, missing);
    Resolve(handle, "FcPatternGetString", functions.patternGetString, missing);
    Resolve(handle, "FcPatternDestroy", functions.patternDestroy, missing);
    if (!missing.empty()) {
        log.Error("fontconfig (" + _name + ") has no " + missing + ", so no font is looked up");
        SDL_UnloadObject(handle);
        return nullptr;
    }
    _handle = handle;
    _functions = functions;
    return &_functions;
}
