#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/InputTranslator.h"
#include "platform/sdl/WindowBounds.h"

class Log;
class ScreenMetrics;

// The game's window and its renderer: resizable, high-DPI aware, portrait 540 x 960 by
// default or full screen, opened no larger than the usable screen (WindowBounds) and where the
// player left it when that place is still on a screen. A hardware renderer is used when the machine
// has a graphics device, SDL's software renderer otherwise (or when SDL_RENDER_DRIVER says so).
// Also reads the screen's metrics from SDL.
class SdlWindow {
public:
    struct Config {
        int width = 540;  // in pixels (--screen), shrunk to fit the display if it must be
        int height = 960;
        // Shrinks in proportion (a phone or tablet shape); a size the player chose shrinks
        // each side on its own.
        bool keepAspect = true;
        // Where the window was left (client area, desktop pixels); used while a screen
        // still shows it.
        std::optional<WindowBounds::Box> remembered;
        bool fullscreen = false;
        bool maximized = false;
        // The least size the player can give the window: below it the layout would have to
        // shrink its text past reading or lose its edges. Cut to fit the usable screens
        // (WindowBounds::MinimumSize).
        int minimumWidth = 180;
        int minimumHeight = 320;
        std::string title = "Crewroll";
    };
    // What the command line forces on the metrics the game sees (--screen, --dpi).
    struct MetricsOverride {
        std::optional<int> width;
        std::optional<int> height;
        std::optional<float> dotsPerInch;
    };

    // Opens the window; IsOpen() tells whether it worked, Error() why not. SDL's video must
    // be started.
    SdlWindow(const Config& config, Log& log);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool IsOpen() const { return _renderer != nullptr; }
    const std::string& Error() const { return _error; }
    SDL_Window* Window() const { return _window; }
    SDL_Renderer* Renderer() const { return _renderer; }
    bool IsSoftware() const { return _software; }

    // The renderer's output in pixels (read again after every resize).
    int OutputWidth() const { return _outputWidth; }
    int OutputHeight() const { return _outputHeight; }
    void RefreshSize();
    InputTranslator::Window PointMapping() const;

    // Fills the metrics from the window and its display, then applies the overrides.
    void FillMetrics(ScreenMetrics& metrics, const MetricsOverride& forced) const;
    // The display's refresh rate in hertz (60 when the driver does not say).
    int RefreshRate() const;
    // Dots per inch of the window's display (96 when the driver does not say).
    float DotsPerInch() const;
    // The density the game lays out for. A desktop screen is seen from about twice as far
    // as a handheld one, so its window counts as a handheld screen of twice the density: a
    // phone-sized window shows the phone layout and only a large one the tablet layout.
    // Handhelds report their own density.
    static float LayoutDotsPerInch(float displayDpi, const std::string& platformName);

    // Between full screen (at the desktop's resolution) and a window; false when SDL refuses.
    bool ToggleFullscreen();
    bool IsFullscreen() const;
    bool IsMaximized() const;
    // The client area's position and size in desktop pixels, as the window is now.
    WindowBounds::Box Box() const;
    // The usable part of every screen (the desktop's panels taken away), the first display
    // first; empty when the video driver knows none.
    static std::vector<WindowBounds::Box> UsableScreens();

    // Turns vertical sync on or off; false when the renderer cannot.
    bool SetVSync(bool on);
    bool VSyncActive() const { return _vsync; }

    // Whether the machine has a graphics device for a hardware renderer (on Linux: a DRI
    // render node); without one the software renderer is used.
    static bool HasGraphicsDevice();

    static constexpr float kFallbackDpi = 96.0f;
    static constexpr float kDesktopViewingDistanceFactor = 2.0f;
    static constexpr int kFallbackRefreshRate = 60;

    // Gives the window its icon, a picture SDL_image reads (the game's SVG); a window without
    // it still works, so a failure is only logged. The game gives it after its first frame,
    // which does not wait for a picture it does not show. With `diskFolder` (the picture disk
    // cache's) the pixels are kept there, so that a later start reads them back instead of
    // loading SDL_image for this one picture.
    void SetIcon(const std::string& file, const std::string& diskFolder = {});

private:
    Log& _log;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    bool _software = false;
    bool _vsync = false;
    int _outputWidth = 0;
    int _outputHeight = 0;
    std::string _error;
};
