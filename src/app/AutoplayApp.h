#pragma once

#include <iosfwd>

#include "app/AppOptions.h"

// The built-in player from the command line: `--autoplay N [--difficulty D] [--seed S]
// [--jobs J] [--narrate]` plays N games headless at a fixed 1/60 s step with animations on
// (game i with seed S + i) on J threads (default: one per core) and prints one JSON summary
// line, the same for any J but for its wall-clock figures (wall_seconds, times_real_time,
// games_per_second); `--narrate` tells every game line by line, on one thread.
namespace AutoplayApp {
// Exit status 0 when every game ended with a result, 1 when one got stuck.
int Run(const AppOptions& options, std::ostream& out, std::ostream& err);
// One narrated game, for a terminal without a display.
int RunNarratedGame(const AppOptions& options, std::ostream& out, std::ostream& err);
}  // namespace AutoplayApp
