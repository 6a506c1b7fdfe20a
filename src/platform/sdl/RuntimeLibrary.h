#pragma once

#include <functional>
#include <mutex>
#include <string>

class Log;

// A shared library opened with SDL_LoadObject the first time it is needed, instead of being
// linked (which costs every start its loading before main). The first opening resolves the
// functions the caller wants; when the library cannot be opened or lacks one of them, the
// first caller's log gets one diagnostic and the library counts as absent from then on.
class RuntimeLibrary {
public:
    // `name` is what SDL_LoadObject opens; `shownName` and `consequence` make the diagnostic
    // ("SDL2_image (libSDL2_image-2.0.so.0) cannot be loaded, so no picture is drawn").
    RuntimeLibrary(std::string name, std::string shownName, std::string consequence);
    ~RuntimeLibrary();
    RuntimeLibrary(const RuntimeLibrary&) = delete;
    RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;

    // Whether the library is open, opening it on the first call. `resolve` runs once, under
    // the library's lock, with the handle; it returns the name of the first function it did
    // not find (see Resolve), empty when it found them all.
    bool Open(Log& log, const std::function<std::string(void* handle)>& resolve);
    // Whether the library has been opened.
    bool IsLoaded() const;

    // Sets `out` to the function `name` of `handle`; names it in `missing` (the first one
    // only) when the library has none.
    template <typename Pointer>
    static void Resolve(void* handle, const char* name, Pointer& out, std::string& missing) {
        out = reinterpret_cast<Pointer>(LoadFunction(handle, name));
        if (!out && missing.empty()) missing = name;
    }

private:
    static void* LoadFunction(void* handle, const char* name);

    std::string _name;
    std::string _shownName;
    std::string _consequence;
    mutable std::mutex _mutex;
    bool _tried = false;
    void* _handle = nullptr;
};
