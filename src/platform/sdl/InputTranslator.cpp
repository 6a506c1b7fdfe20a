/*
 * Turns one SDL event at a time into at most one engine event, and remembers between calls which
 * pointer is pressed and where a free mouse last was. Positions pass through FromPoints, whether
 * they arrive in window points or as fractions of the window. Mouse and finger exclude each other:
 * while one holds the pointer, a press of the other is dropped, so a drag has one source from down
 * to up. Hover is not appended with the rest but waits for TakeHover.
 */
#include "platform/sdl/InputTranslator.h"

#include <string_view>

// Points become output pixels first, because the canvas maps pixels, not points: at 2 pixels per
// point, the point (100, 50) is the pixel (200, 100) before ToLayout.
Vec2 InputTranslator::FromPoints(float x, float y, const Canvas& canvas,
                                 const Window& window) const {
    return canvas.ToLayout({x * window.pixelsPerPointX, y * window.pixelsPerPointY});
}

std::optional<InputEvent> InputTranslator::Shortcut(const SDL_Keysym& key) {
    using S = InputEvent::Shortcut;
    InputEvent event{InputEvent::Kind::Shortcut, {}};
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool alt = (key.mod & KMOD_ALT) != 0;
    // Alt is ruled out first, which keeps Alt+Enter from also pressing the interact button.
    if (alt) return std::nullopt;
    const SDL_Scancode code = key.scancode;
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    // With Ctrl held, Z is the one key that means anything; Shift is not looked at, so
    // Ctrl+Shift+Z undoes too.
    if (ctrl) {
        if (code != SDL_SCANCODE_Z) return std::nullopt;
        event.shortcut = S::Undo;
    } else if (code == SDL_SCANCODE_SPACE || code == SDL_SCANCODE_RETURN ||
               code == SDL_SCANCODE_KP_ENTER) {
        event.shortcut = S::Interact;
    } else if (code == SDL_SCANCODE_UP || code == SDL_SCANCODE_LEFT ||
               (code == SDL_SCANCODE_TAB && shift)) {
        // Shift+Tab has to be matched here, before the branch below takes Tab with or without
        // Shift.
        event.shortcut = S::FocusPrevious;
    } else if (code == SDL_SCANCODE_DOWN || code == SDL_SCANCODE_RIGHT ||
               code == SDL_SCANCODE_TAB) {
        event.shortcut = S::FocusNext;
    } else if (code == SDL_SCANCODE_F1) {
        event.shortcut = S::Help;
    } else if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_6) {
        event.shortcut = S::PickDie;
        // Dice are counted from 0: the key 4 gives index 3. This works because SDL numbers the
        // scancodes 1 to 6 in a row, on the keypad too.
        event.dieIndex = code - SDL_SCANCODE_1;
    } else if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_6) {
        event.shortcut = S::PickDie;
        event.dieIndex = code - SDL_SCANCODE_KP_1;
    } else {
        return std::nullopt;
    }
    return event;
}

// Repeats are refused, so holding the key switches once. Translate asks this too and swallows such
// key presses.
bool InputTranslator::IsFullscreenToggle(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
    const SDL_Scancode key = event.key.keysym.scancode;
    if (key == SDL_SCANCODE_F11) return true;
    return (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) &&
           (event.key.keysym.mod & KMOD_ALT) != 0;
}

bool InputTranslator::Translate(const SDL_Event& event, const Canvas& canvas, const Window& window,
                                std::vector<InputEvent>& out) {
    using Kind = InputEvent::Kind;
    switch (event.type) {
        case SDL_QUIT:
            return true;
        case SDL_WINDOWEVENT:
            // The far point replaces any hover still waiting, so the next TakeHover tells the
            // engine that the mouse is over nothing.
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) _hover = Vec2{-1e9f, -1e9f};
            return event.window.event == SDL_WINDOWEVENT_CLOSE;
        case SDL_KEYDOWN:
            if (event.key.repeat || IsFullscreenToggle(event)) return false;
            if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                event.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                out.push_back({Kind::Back, {}});
            } else if (auto shortcut = Shortcut(event.key.keysym)) {
                out.push_back(*shortcut);
            }
            return false;
        case SDL_TEXTINPUT:
            // '?' sits on a different key in every keyboard layout: the typed text says it.
            if (std::string_view(event.text.text) == "?") {
                InputEvent help{Kind::Shortcut, {}};
                help.shortcut = InputEvent::Shortcut::Help;
                out.push_back(help);
            }
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                _finger) {
                return false;
            }
            _mouseDown = true;
            out.push_back({Kind::PointerDown,
                           FromPoints(static_cast<float>(event.button.x),
                                      static_cast<float>(event.button.y), canvas, window)});
            return false;
        case SDL_MOUSEMOTION:
            // A pressed pointer drags; a free one only hovers (TakeHover).
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            if (!_mouseDown) {
                if (!_finger) {
                    _hover = FromPoints(static_cast<float>(event.motion.x),
                                        static_cast<float>(event.motion.y), canvas, window);
                }
                return false;
            }
            out.push_back({Kind::PointerMove,
                           FromPoints(static_cast<float>(event.motion.x),
                                      static_cast<float>(event.motion.y), canvas, window)});
            return false;
        case SDL_MOUSEBUTTONUP:
            // A release counts only when its press did, so a press dropped because of a finger
            // leaves no stray PointerUp.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !_mouseDown) {
                return false;
            }
            _mouseDown = false;
            out.push_back(
                {Kind::PointerUp, FromPoints(static_cast<float>(event.button.x),
                                             static_cast<float>(event.button.y), canvas, window)});
            return false;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return false;
            // SDL counts a turn away from the player as positive, which brings the top of a
            // list into view; a flipped wheel (natural scrolling) says so.
            float notches = event.wheel.preciseY != 0 ? event.wheel.preciseY
                                                      : static_cast<float>(event.wheel.y);
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) return false;
            InputEvent wheel{Kind::Wheel,
                             FromPoints(static_cast<float>(event.wheel.mouseX),
                                        static_cast<float>(event.wheel.mouseY), canvas, window)};
            // The sign turns over because scrollDelta grows down the list: one notch towards the
            // player is -1 and gives +60.
            wheel.scrollDelta = -notches * kWheelStep;
            out.push_back(wheel);
            return false;
        }
        case SDL_FINGERDOWN:
            if (_finger || _mouseDown) return false;
            // The first finger's id is kept until that finger lifts; others that land meanwhile
            // are ignored, in their moves and lifts too.
            _finger = event.tfinger.fingerId;
            // Touch positions are fractions of the window, so 0.5 across a window 540 points wide
            // is point 270.
            out.push_back({Kind::PointerDown,
                           FromPoints(event.tfinger.x * window.widthPoints,
                                      event.tfinger.y * window.heightPoints, canvas, window)});
            return false;
        case SDL_FINGERMOTION:
            if (!_finger || *_finger != event.tfinger.fingerId) return false;
            out.push_back({Kind::PointerMove,
                           FromPoints(event.tfinger.x * window.widthPoints,
                                      event.tfinger.y * window.heightPoints, canvas, window)});
            return false;
        case SDL_FINGERUP:
            if (!_finger || *_finger != event.tfinger.fingerId) return false;
            _finger.reset();
            out.push_back({Kind::PointerUp,
                           FromPoints(event.tfinger.x * window.widthPoints,
                                      event.tfinger.y * window.heightPoints, canvas, window)});
            return false;
        default:
            return false;
    }
}

std::optional<InputEvent> InputTranslator::TakeHover() {
    if (!_hover) return std::nullopt;
    InputEvent event{InputEvent::Kind::PointerHover, *_hover};
    // Cleared once told, so a mouse at rest gives one hover event and not one a frame.
    _hover.reset();
    return event;
}
