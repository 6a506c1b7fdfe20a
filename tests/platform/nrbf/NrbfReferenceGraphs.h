#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/nrbf/NrbfValue.h"

// The graphs of the reference record files, built with the model's builder API in the same
// shape as the reference writer laid them out (list capacities, change counters, the shared
// empty array of empty lists), so that writing them must give the reference bytes.
class NrbfReferenceGraphs {
public:
    // The reference file names without ".save".
    static std::vector<std::string> Names();
    // The bytes of one reference file, by its name without ".save".
    static std::vector<uint8_t> Bytes(const std::string& name);
    // The graph of one reference file.
    static NrbfValue Build(const std::string& name);

    static NrbfValue HighScore(int32_t score);
    static NrbfValue CustomGame(bool defaults);
    static NrbfValue Achievements();
    static NrbfValue Game(bool withStats);
};
