#pragma once

#include <string>

#include "app/AppOptions.h"

// The options of a benchmarked run: a fixed seed, a phone's density and the screen size given,
// with its settings and records in the folder `scratch`.
inline AppOptions ScratchOptions(const std::string& scratch, int width, int height) {
    AppOptions options;
    options.dataDir = scratch + "/data";
    options.configDir = scratch + "/config";
    options.seed = 1;
    options.screenWidth = width;
    options.screenHeight = height;
    options.dpi = 400;
    return options;
}
