#pragma once

#include <string>

#include "app/AppOptions.h"

// The program in a window: opens it, runs the frame loop (input, Engine::Tick, draw,
// present) until the window closes or the game asks to quit, and sleeps until the next event
// while nothing moves.
namespace WindowApp {
// Plays in a window; without a display, falls back to RunWithoutDisplay.
int Run(const AppOptions& options);
// What the program does when no window can be opened (`reason` says why).
int RunWithoutDisplay(const AppOptions& options, const std::string& reason);
// Longest stretch of an idle sleep that the game's time is brought up to date with when the
// loop wakes, in seconds (ten minutes of frames of kMaxFrameStep, a fraction of a second of
// work).
inline constexpr float kMaxIdleCatchUpSeconds = 600.0f;
// When this environment variable is set, the window prints "first-frame" on stdout once its
// first frame is on screen (for the start-up benchmark).
inline constexpr const char* kFirstFrameReport = "CREWROLL_FIRST_FRAME_REPORT";
// Longest frame step the game is given, in seconds (after a stall or an idle wait).
inline constexpr float kMaxFrameStep = 0.1f;
}  // namespace WindowApp
