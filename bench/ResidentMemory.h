#pragma once

#include <fstream>
#include <string>

// The resident memory of a process in MiB, from its /proc status ("self" for this one); 0
// where the figure cannot be read.
inline double ResidentMegabytes(const std::string& process = "self") {
    std::ifstream status("/proc/" + process + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}
