/*
 * Loads a shared library through SDL at most once and remembers how that went. Open makes the
 * attempt and IsLoaded reads its result, both under one mutex. The destructor unloads the library,
 * so functions resolved from the handle must not be called once this object is gone.
 */
#include "platform/sdl/RuntimeLibrary.h"

#include <SDL.h>

#include "platform/Log.h"

RuntimeLibrary::RuntimeLibrary(std::string name, std::string shownName, std::string consequence)
    : _name(std::move(name)),
      _shownName(std::move(shownName)),
      _consequence(std::move(consequence)) {}

RuntimeLibrary::~RuntimeLibrary() {
    if (_handle) SDL_UnloadObject(_handle);
}

bool RuntimeLibrary::IsLoaded() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _handle != nullptr;
}

void* RuntimeLibrary::LoadFunction(void* handle, const char* name) {
    return SDL_LoadFunction(handle, name);
}

bool RuntimeLibrary::Open(Log& log, const std::function<std::string(void* handle)>& resolve) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_tried) return _handle != nullptr;
    // Set before the attempt, so a failure is final too: later calls return false without another
    // load or a second diagnostic.
    _tried = true;
    void* handle = SDL_LoadObject(_name.c_str());
    if (!handle) {
        log.Error(_shownName + " (" + _name + ") cannot be loaded, " + _consequence + ": " +
                  SDL_GetError());
        return false;
    }
    const std::string missing = resolve(handle);
    if (!missing.empty()) {
        // An older library than the headers: none of it is used rather than half.
        log.Error(_shownName + " (" + _name + ") has no " + missing + ", " + _consequence);
        SDL_UnloadObject(handle);
        return false;
    }
    _handle = handle;
    return true;
}
