/*
 * Opens the game's window with a renderer and reports the window's state, size and display. The
 * constructor sets SDL's hints, places the window and then makes the renderer: the one the hint
 * names or a hardware one, with SDL's software renderer as the last resort. If none can be made,
 * the window is destroyed again and the reason kept in _error. RefreshSize stores the output size
 * in pixels, and PointMapping and FillMetrics work from that stored size, so after a resize it has
 * to be refreshed before they are called.
 */
#include "platform/sdl/SdlWindow.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/Log.h"
#include "platform/ScreenMetrics.h"
#include "platform/sdl/ImageLibrary.h"
#include "platform/sdl/PictureDiskCache.h"
#include "platform/sdl/SystemLanguage.h"

SdlWindow::SdlWindow(const Config& config, Log& log) : _log(log) {
    // SDL reads this hint when a texture is created, so it has to be set before the first one is
    // made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A tap on a touch screen arrives as touch events; the made-up mouse events are ignored
    // by the input translator, and a mouse is never turned into touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Android's back button then arrives as a key event instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

    // The click that brings the window to the front also acts, as it does in other games.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");

    // Each side is raised to at least 100 before placing. An axis for which the placement gives no
    // position is centred by SDL.
    const WindowBounds::Placement place =
        WindowBounds::Place({0, 0, std::max(100, config.width), std::max(100, config.height)},
                            config.remembered, UsableScreens(), config.keepAspect);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (config.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    _window = SDL_CreateWindow(config.title.c_str(), place.x.value_or(SDL_WINDOWPOS_CENTERED),
                               place.y.value_or(SDL_WINDOWPOS_CENTERED), place.width, place.height,
                               flags);
    if (!_window) {
        _error = std::string("the window cannot be opened: ") + SDL_GetError();
        return;
    }
    const WindowBounds::Box minimum =
        WindowBounds::MinimumSize(config.minimumWidth, config.minimumHeight, UsableScreens());
    SDL_SetWindowMinimumSize(_window, minimum.w, minimum.h);
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        // The environment chose the renderer (SDL_RENDER_DRIVER).
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_PRESENTVSYNC);
    } else if (HasGraphicsDevice()) {
        _renderer =
            SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!_renderer) {
            _log.Info(std::string("No hardware renderer, drawing in software: ") + SDL_GetError());
        }
    }
    // Reached with a null renderer when there is no graphics device, and also when either attempt
    // above failed.
    if (!_renderer) {
        // Without a graphics device OpenGL would be emulated on the processor, which costs far
        // more memory and time than SDL's own software renderer; the window's pixels then go
        // to the display directly, not through OpenGL either.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!_renderer) {
        _error = std::string("no renderer for the window: ") + SDL_GetError();
        // The pointer is cleared as well, so the destructor does not destroy the window twice and
        // the methods that test _window see that there is none.
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return;
    }
    SDL_RendererInfo info{};
    // Read back from the renderer rather than taken from the flags asked for, since vertical sync
    // is a request that may not be granted.
    if (SDL_GetRendererInfo(_renderer, &info) == 0) {
        _vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        _log.Info(std::string("Renderer: ") + info.name);
    }
    RefreshSize();
}

void SdlWindow::SetIcon(const std::string& file, const std::string& diskFolder) {
    // A window without its icon still works: the failure is only logged.
    std::unique_ptr<PictureDiskCache> disk;
    std::string key;
    SDL_Surface* icon = nullptr;
    // A picture found in the disk cache skips the image library altogether. On a miss, or without
    // a folder, the file is decoded below and, if there is a cache, stored for the next start.
    if (!diskFolder.empty()) {
        disk = std::make_unique<PictureDiskCache>(diskFolder, _log);
        key = PictureDiskCache::Key(file, "icon");
        icon = disk->Find(key);
    }
    if (!icon) {
        const ImageLibrary::Functions* images = ImageLibrary::Default().Open(_log);
        if (!images) return;
        icon = images->load(file.c_str());
        if (!icon) {
            _log.Warning("The window icon " + file + " cannot be read: " + SDL_GetError());
            return;
        }
        if (disk) disk->Store(key, icon);
    }
    // SDL keeps its own copy of the icon, so the surface can be freed straight afterwards.
    SDL_SetWindowIcon(_window, icon);
    SDL_FreeSurface(icon);
}

bool SdlWindow::IsFullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test also
    // recognises the desktop mode that ToggleFullscreen sets.
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SdlWindow::IsMaximized() const {
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_MAXIMIZED) != 0;
}

WindowBounds::Box SdlWindow::Box() const {
    WindowBounds::Box box;
    if (!_window) return box;
    SDL_GetWindowPosition(_window, &box.x, &box.y);
    SDL_GetWindowSize(_window, &box.w, &box.h);
    return box;
}

std::vector<WindowBounds::Box> SdlWindow::UsableScreens() {
    std::vector<WindowBounds::Box> screens;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect usable{};
        // Displays that fail the query or have no usable area are left out, so a position in the
        // result need not equal SDL's display index.
        if (SDL_GetDisplayUsableBounds(i, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
            continue;
        }
        screens.push_back({usable.x, usable.y, usable.w, usable.h});
    }
    return screens;
}

bool SdlWindow::ToggleFullscreen() {
    if (!_window) return false;
    const Uint32 mode = IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(_window, mode) != 0) {
        _log.Warning(std::string("Full screen cannot be switched: ") + SDL_GetError());
        return false;
    }
    // The switch changes the output size, so the stored one is read again before the caller can
    // use it.
    RefreshSize();
    return true;
}

bool SdlWindow::HasGraphicsDevice() {
#ifdef __linux__
    // With the error code, a missing /dev/dri gives an empty range instead of an exception, and
    // the answer is false. An entry such as renderD128 counts; card0 alone does not.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().starts_with("renderD")) return true;
    }
    return false;
#else
    return true;
#endif
}

SdlWindow::~SdlWindow() {
    // The renderer draws into the window, so it goes first.
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
}

void SdlWindow::RefreshSize() {
    if (!_renderer) return;
    // If the renderer cannot tell its size, the window's size in points stands in for it, which
    // makes PointMapping's scale 1.
    if (SDL_GetRendererOutputSize(_renderer, &_outputWidth, &_outputHeight) != 0) {
        SDL_GetWindowSize(_window, &_outputWidth, &_outputHeight);
    }
}

InputTranslator::Window SdlWindow::PointMapping() const {
    InputTranslator::Window mapping;
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    // At least 1, so the divisions below are never by zero. For example, a window 540 points wide
    // with 1080 output pixels gives 2 pixels per point.
    mapping.widthPoints = std::max(1, w);
    mapping.heightPoints = std::max(1, h);
    mapping.pixelsPerPointX = static_cast<float>(_outputWidth) / mapping.widthPoints;
    mapping.pixelsPerPointY = static_cast<float>(_outputHeight) / mapping.heightPoints;
    return mapping;
}

int SdlWindow::RefreshRate() const {
    // SDL returns a negative index on failure; that, like a missing window, falls back to display
    // 0.
    int display = _window ? std::max(0, SDL_GetWindowDisplayIndex(_window)) : 0;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return kFallbackRefreshRate;
}

float SdlWindow::DotsPerInch() const {
    int display = _window ? std::max(0, SDL_GetWindowDisplayIndex(_window)) : 0;
    float diagonal = 0, horizontal = 0, vertical = 0;
    // A successful call is not enough: a density that is not finite, or is 1 or less, counts as
    // unknown and gives the fallback.
    if (SDL_GetDisplayDPI(display, &diagonal, &horizontal, &vertical) == 0 &&
        std::isfinite(diagonal) && diagonal > 1.0f) {
        return diagonal;
    }
    return kFallbackDpi;
}

void SdlWindow::FillMetrics(ScreenMetrics& metrics, const MetricsOverride& forced) const {
    metrics.widthPixels = forced.width.value_or(_outputWidth);
    metrics.heightPixels = forced.height.value_or(_outputHeight);
    metrics.platformName = SDL_GetPlatform();
    // Uses the platform name set just above. A forced density is taken as it is, without the
    // desktop factor: a forced 96 stays 96, while a desktop display reporting 96 gives 192.
    metrics.dotsPerInch =
        forced.dotsPerInch.value_or(LayoutDotsPerInch(DotsPerInch(), metrics.platformName));
    // Desktop windows have no notches or rounded corners: the whole screen is safe.
    metrics.safeArea = {0, 0, static_cast<float>(metrics.widthPixels),
                        static_cast<float>(metrics.heightPixels)};
    metrics.refreshRate = RefreshRate();
    metrics.systemLanguage = SystemLanguage::FromSdl();
}

float SdlWindow::LayoutDotsPerInch(float displayDpi, const std::string& platformName) {
    // These are the names SDL_GetPlatform returns, and the comparison is exact; any other name is
    // treated as a desktop.
    const bool handheld = platformName == "Android" || platformName == "iOS";
    return handheld ? displayDpi : displayDpi * kDesktopViewingDistanceFactor;
}

bool SdlWindow::SetVSync(bool on) {
    if (!_renderer) return false;
    if (SDL_RenderSetVSync(_renderer, on ? 1 : 0) != 0) {
        _vsync = false;
        return false;
    }
    _vsync = on;
    return true;
}
