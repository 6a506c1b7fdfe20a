#pragma once

#include <cstdint>

class ScreenMetrics;

// Keeps the window loop at the frame rate the game asks for when vertical sync does not
// (off, refused by the driver, or not blocking as on a virtual display): after a frame that
// took less than its share, it sleeps the rest.
class FramePacer {
public:
    // Frames per second the loop aims at: the refresh rate divided by the vertical-sync
    // count when sync is on, else the target frame rate, else the refresh rate.
    static int TargetFrameRate(const ScreenMetrics& metrics);
    // Milliseconds to sleep after a frame that took `elapsedSeconds` at `fps`.
    static uint32_t DelayMilliseconds(double elapsedSeconds, int fps);

    // Marks the start of a frame.
    void BeginFrame();
    // Sleeps what is left of the frame at `fps`.
    void EndFrame(int fps);

private:
    uint64_t _start = 0;
};
