#include "platform/sdl/ImageLibrary.h"

#include <SDL.h>

#include "platform/Log.h"

ImageLibrary::ImageLibrary(std::string name) : _name(std::move(name)) {}

ImageLibrary::~ImageLibrary() {
    // Surfaces it made may outlive it, but they are SDL's own; only this handle is closed.
    if (_handle) SDL_UnloadObject(_handle);
}

ImageLibrary& ImageLibrary::Default() {
    // Never destroyed: a picture may still be freed or saved while statics are torn down.
    static ImageLibrary* library = new ImageLibrary();
    return *library;
}

bool ImageLibrary::IsLoaded() const {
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

const ImageLibrary::Functions* ImageLibrary::Open(Log& log) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_tried) return _handle ? &_functions : nullptr;
    _tried = true;
    void* handle = SDL_LoadObject(_name.c_str());
    if (!handle) {
        log.Error("SDL2_image (" + _name +
                  ") cannot be loaded, so no picture is drawn: " + SDL_GetError());
        return nullptr;
    }
    Functions functions;
    std::string missing;
    Resolve(handle, "IMG_Load", functions.load, missing);
    Resolve(handle, "IMG_Load_RW", functions.loadRw, missing);
    Resolve(handle, "IMG_LoadSizedSVG_RW", functions.loadSizedSvgRw, missing);
    Resolve(handle, "IMG_SavePNG", functions.savePng, missing);
    if (!missing.empty()) {
        // An older SDL2_image than the headers: none of it is used rather than half.
        log.Error("SDL2_image (" + _name + ") has no " + missing + ", so no picture is drawn");
        SDL_UnloadObject(handle);
        return nullptr;
    }
    _handle = handle;
    _functions = functions;
    return &_functions;
}
