/*
 * Fills a table of fontconfig functions when the library is opened and hands out that table, so
 * callers reach fontconfig through pointers rather than linked symbols.
 */
#include "platform/sdl/FontconfigLibrary.h"

#include "platform/Log.h"

FontconfigLibrary::FontconfigLibrary(std::string name)
    : _library(std::move(name), "fontconfig", "so no font is looked up") {}

FontconfigLibrary& FontconfigLibrary::Default() {
    // Never destroyed, like the library it holds: nothing is unloaded while statics go.
    static FontconfigLibrary* library = new FontconfigLibrary();
    return *library;
}

const FontconfigLibrary::Functions* FontconfigLibrary::Open(Log& log) {
    // The callback stores each address in the member table and returns the text that the lookups
    // gathered in `missing`, so one opening covers all eight functions.
    const bool open = _library.Open(log, [this](void* handle) {
        std::string missing;
        RuntimeLibrary::Resolve(handle, "FcInit", _functions.init, missing);
        RuntimeLibrary::Resolve(handle, "FcFini", _functions.fini, missing);
        RuntimeLibrary::Resolve(handle, "FcNameParse", _functions.nameParse, missing);
        RuntimeLibrary::Resolve(handle, "FcConfigSubstitute", _functions.configSubstitute, missing);
        RuntimeLibrary::Resolve(handle, "FcDefaultSubstitute", _functions.defaultSubstitute,
                                missing);
        RuntimeLibrary::Resolve(handle, "FcFontMatch", _functions.fontMatch, missing);
        RuntimeLibrary::Resolve(handle, "FcPatternGetString", _functions.patternGetString, missing);
        RuntimeLibrary::Resolve(handle, "FcPatternDestroy", _functions.patternDestroy, missing);
        return missing;
    });
    // The pointer leads into this object, so it is valid only as long as the object lives; the one
    // from Default() lasts until the process ends.
    return open ? &_functions : nullptr;
}
