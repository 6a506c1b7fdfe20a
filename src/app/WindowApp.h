#pragma once

#include <string>

#include "app/AppOptions.h"

// The program in a window: opens it, runs the frame loop (input, Engine::Tick, draw,
// present) until the window closes or the game asks to quit, and sleeps while nothing moves.
namespace WindowApp {
// Plays in a window; without a display, falls back to RunWithoutDisplay.
int Run(const AppOptions& options);
// What the program does when no window can be opened (`reason` says why).
int RunWithoutDisplay(const AppOptions& options, const std::string& reason);
// Longest sleep of an idle frame while waiting for input, in milliseconds.
inline constexpr int kIdleWaitMilliseconds = 100;
// Longest frame step the game is given, in seconds (after a stall or an idle wait).
inline constexpr float kMaxFrameStep = 0.1f;
}  // namespace WindowApp
