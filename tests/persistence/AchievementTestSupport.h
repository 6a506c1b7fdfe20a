#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "support/FakeGameServices.h"
#include "support/TestPlatform.h"

// The in-memory test device with game services that a test signs in and out of, for the best
// score, the achievements and their views.
struct AchievementTestDevice {
    TestPlatform device;
    FakeGameServices services;
    Platform platform{device.preferences, device.dataFolder, device.resources, device.random,
                      device.clockRandom, device.audio,      device.screen,    services,
                      device.purchases,   device.log};

    // How many log lines so far begin with `prefix` ("Could not read" for a broken file).
    int LogLines(const std::string& prefix) const {
        int count = 0;
        for (const std::string& line : device.log.Captured()) {
            if (line.starts_with(prefix)) ++count;
        }
        return count;
    }
};

// The bytes of a reference record file of the test data.
inline std::vector<uint8_t> ReferenceBytes(const std::string& file) {
    std::ifstream in(std::string(CREWROLL_TESTDATA_DIR) + "/nrbf/" + file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The "key=value" lines of a reference file's decoded values, without the "kind=" line.
inline std::vector<std::pair<std::string, std::string>> ReferenceValues(const std::string& file) {
    std::ifstream in(std::string(CREWROLL_TESTDATA_DIR) + "/nrbf/" + file);
    std::vector<std::pair<std::string, std::string>> values;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t eq = line.find('=');
        if (eq == std::string::npos || line.starts_with("kind=")) continue;
        values.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return values;
}
