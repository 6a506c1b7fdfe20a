#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/InputEvent.h"
#include "platform/sdl/Canvas.h"

// Turns SDL's mouse, touch and key events into the engine's input events, in layout units:
// the left mouse button and the first finger on the screen are both the pointer (the mouse
// events that SDL makes up from touches are ignored, so a tap is not seen twice); Escape and
// the Android back key are the back key, and a few keys are the game's shortcuts. A turn of
// the mouse wheel scrolls the list under the pointer.
class InputTranslator {
public:
    // Where the window's points land on the output: pixels per point on each axis (above 1 on
    // high-density screens), and the window's size in points for touch positions.
    struct Window {
        float pixelsPerPointX = 1.0f;
        float pixelsPerPointY = 1.0f;
        int widthPoints = 540;
        int heightPoints = 960;
    };

    // Appends what `event` means to `out`; returns true when the event asks to quit.
    bool Translate(const SDL_Event& event, const Canvas& canvas, const Window& window,
                   std::vector<InputEvent>& out);

    // The game's keys: Space and Enter press the interact button (or a popup's focused
    // control), 1 to 6 (also on the keypad) pick that crew die, Ctrl+Z undoes, the arrows and
    // Tab move a popup's focus, F1 shows the keys ('?' too, read from the typed text);
    // nothing for other keys.
    static std::optional<InputEvent> Shortcut(const SDL_Keysym& key);
    // F11 and Alt+Enter: the window switches between full screen and a window.
    static bool IsFullscreenToggle(const SDL_Event& event);

    bool PointerDown() const { return _mouseDown || _finger.has_value(); }
    // Where a mouse with no button held has come to rest since the last call (the latest of
    // its moves, or a point far outside when it left the window), as a PointerHover event
    // for the engine; nothing when it has not moved. One a frame is all hover needs.
    std::optional<InputEvent> TakeHover();

    // How far one notch of the wheel moves a list, in layout units (about a row of text).
    static constexpr float kWheelStep = 60.0f;

private:
    Vec2 FromPoints(float x, float y, const Canvas& canvas, const Window& window) const;

    bool _mouseDown = false;
    std::optional<SDL_FingerID> _finger;
    std::optional<Vec2> _hover;
};
