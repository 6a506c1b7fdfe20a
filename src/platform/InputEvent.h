#pragma once

#include <cstdint>

#include "platform/Math.h"

// A raw pointer or key event as the front end (or a script) reports it, in layout units.
struct InputEvent {
    enum class Kind : int32_t { PointerDown, PointerMove, PointerUp, Back };
    Kind kind = Kind::PointerDown;
    Vec2 position{};
};
