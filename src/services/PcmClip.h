#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One sound ready for an audio device: signed 16-bit samples, interleaved when there is more
// than one channel.
struct PcmClip {
    std::string name;
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    // Playing time in seconds; zero for an empty or malformed clip.
    float LengthSeconds() const {
        if (sampleRate <= 0 || channels <= 0) {
            return 0.0f;
        }
        return static_cast<float>(samples.size() / static_cast<size_t>(channels)) /
               static_cast<float>(sampleRate);
    }
};
