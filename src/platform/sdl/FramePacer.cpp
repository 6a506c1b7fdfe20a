/*
 * Measures a frame between BeginFrame and EndFrame with SDL's performance counter and sleeps away
 * the time left at the wanted rate.
 */
#include "platform/sdl/FramePacer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/ScreenMetrics.h"

int FramePacer::TargetFrameRate(const ScreenMetrics& metrics) {
    int refresh = metrics.refreshRate > 0 ? metrics.refreshRate : 60;
    int fps = refresh;
    if (metrics.VSyncCount() > 0) {
        // Counts above 4 are treated as 4: at 60 Hz a count of 2 gives 30 and a count of 6 gives
        // 15.
        fps = refresh / std::min(metrics.VSyncCount(), 4);
    } else if (metrics.TargetFrameRate() > 0) {
        fps = metrics.TargetFrameRate();
    }
    return std::clamp(fps, 1, 1000);
}

uint32_t FramePacer::DelayMilliseconds(double elapsedSeconds, int fps) {
    if (fps <= 0) return 0;
    double left = 1.0 / fps - elapsedSeconds;
    // Sleeping is only accurate to about a millisecond; a shorter rest is not worth it.
    if (left < 0.002) return 0;
    // Rounded down so as not to ask for too much: 10 ms spent at 60 fps leaves 6.67 ms, so 6.
    return static_cast<uint32_t>(std::floor(left * 1000.0));
}

void FramePacer::BeginFrame() {
    _start = SDL_GetPerformanceCounter();
}

void FramePacer::EndFrame(int fps) {
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - _start) /
                     static_cast<double>(SDL_GetPerformanceFrequency());
    uint32_t ms = DelayMilliseconds(elapsed, fps);
    if (ms > 0) SDL_Delay(ms);
}
