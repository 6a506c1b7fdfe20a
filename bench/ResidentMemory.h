#pragma once

#include <fstream>
#include <string>

// A memory figure of a process in MiB, the line `field` ("VmRSS:", "VmHWM:") of its /proc
// status ("self" for this one); 0 where the figure cannot be read.
inline double StatusMegabytes(const std::string& field, const std::string& process = "self") {
    std::ifstream status("/proc/" + process + "/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// The resident memory of a process in MiB.
inline double ResidentMegabytes(const std::string& process = "self") {
    return StatusMegabytes("VmRSS:", process);
}
