#pragma once

#include <cstdint>

#include "platform/Math.h"

// A raw pointer or key event as the front end (or a script) reports it, in layout units.
// A keyboard shortcut arrives as Kind::Shortcut with what it asks for; the game decides
// whether it applies, as it does for a tap. A mouse wheel turn arrives as Kind::Wheel at the
// pointer's position and scrolls the list under it.
struct InputEvent {
    // PointerHover: a mouse moved with no button held (never a finger); a position far
    // outside the layout means the pointer left the window.
    enum class Kind : int32_t {
        PointerDown,
        PointerMove,
        PointerUp,
        Back,
        Shortcut,
        Wheel,
        PointerHover
    };
    // FocusPrevious/FocusNext (the arrow keys) move the keyboard focus through a popup's
    // rows and buttons; Help shows the list of keys.
    enum class Shortcut : int32_t { None, Interact, PickDie, Undo, FocusPrevious, FocusNext, Help };
    Kind kind = Kind::PointerDown;
    Vec2 position{};
    Shortcut shortcut = Shortcut::None;
    int dieIndex = -1;  // PickDie: 0 for the first die of the row
    // Wheel: how far the list should move, in layout units; positive shows what lies further
    // down (the wheel turned towards the player).
    float scrollDelta = 0;
};
