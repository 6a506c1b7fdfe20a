#pragma once

#include <string>
#include <vector>

#include "app/AppOptions.h"

// Parses the command line into AppOptions. Returns false (with the message or help text to
// print and the exit code) when the program should stop at once.
namespace CommandLine {
struct Outcome {
    bool proceed = true;
    int exitCode = 0;
    std::string message;
};
Outcome Parse(int argc, const char* const* argv, AppOptions& options);
}  // namespace CommandLine
