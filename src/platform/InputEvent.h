#pragma once

#include <cstdint>

#include "platform/Math.h"

// A raw pointer or key event as the front end (or a script) reports it, in layout units.
// A keyboard shortcut arrives as Kind::Shortcut with what it asks for; the game decides
// whether it applies, as it does for a tap.
struct InputEvent {
    // PointerHover: a mouse moved with no button held (never a finger); a position far
    // outside the layout means the pointer left the window.
    enum class Kind : int32_t { PointerDown, PointerMove, PointerUp, Back, Shortcut, PointerHover };
    enum class Shortcut : int32_t { None, Interact, PickDie, Undo };
    Kind kind = Kind::PointerDown;
    Vec2 position{};
    Shortcut shortcut = Shortcut::None;
    int dieIndex = -1;  // PickDie: 0 for the first die of the row
};
