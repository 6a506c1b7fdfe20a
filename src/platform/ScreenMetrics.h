#pragma once

#include <string>

#include "platform/Math.h"

// What the game knows of the screen and the device. The front end fills it from SDL; tests
// and the headless runner set it directly (--screen WxH --dpi N).
class ScreenMetrics {
public:
    int widthPixels = 540;
    int heightPixels = 960;
    // A phone's density (2.5 inches across 540 pixels): the headless runner and the tests see
    // the phone layout unless they set the density; the window reports the display's own.
    float dotsPerInch = 220.0f;
    Rect safeArea{0, 0, 540, 960};
    int refreshRate = 60;
    std::string systemLanguage = "English";  // the device language's English name
    std::string platformName = "Linux";

    int TargetFrameRate() const { return _targetFrameRate; }
    int VSyncCount() const { return _vSyncCount; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    void SetVSyncCount(int count) { _vSyncCount = count; }

    // The shorter side of the screen in inches.
    float ShorterSideInches() const {
        float shorter = static_cast<float>(widthPixels < heightPixels ? widthPixels : heightPixels);
        return dotsPerInch > 0 ? shorter / dotsPerInch : 0.0f;
    }

private:
    int _targetFrameRate = -1;  // -1: the platform's default
    int _vSyncCount = 1;
};
