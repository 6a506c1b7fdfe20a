/*
 * Resolves four SDL2_image functions at run time into one table, so callers reach the library
 * through pointers from Open rather than through linking.
 */
#include "platform/sdl/ImageLibrary.h"

#include "platform/Log.h"

ImageLibrary::ImageLibrary(std::string name)
    : _library(std::move(name), "SDL2_image", "so no picture is drawn") {}

ImageLibrary& ImageLibrary::Default() {
    // Never destroyed: a picture may still be freed or saved while statics are torn down.
    static ImageLibrary* library = new ImageLibrary();
    return *library;
}

const ImageLibrary::Functions* ImageLibrary::Open(Log& log) {
    const bool open = _library.Open(log, [this](void* handle) {
        std::string missing;
        RuntimeLibrary::Resolve(handle, "IMG_Load", _functions.load, missing);
        RuntimeLibrary::Resolve(handle, "IMG_Load_RW", _functions.loadRw, missing);
        RuntimeLibrary::Resolve(handle, "IMG_LoadSizedSVG_RW", _functions.loadSizedSvgRw, missing);
        RuntimeLibrary::Resolve(handle, "IMG_SavePNG", _functions.savePng, missing);
        return missing;
    });
    // The table lives in this object and is handed out by address, so the object must outlive its
    // callers; Default() never destroys its own.
    return open ? &_functions : nullptr;
}
