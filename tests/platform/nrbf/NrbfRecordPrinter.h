#pragma once

#include <string>
#include <vector>

#include "platform/nrbf/NrbfResult.h"
#include "platform/nrbf/NrbfValue.h"

// Prints a decoded record file in the line format of the reference files' *.expected.txt:
// "kind=<record>" and then one line per member, with enumerations by name, lists by their
// elements in use, and one line per threat and crew die. Fails on a graph of another layout.
class NrbfRecordPrinter {
public:
    static NrbfResult<std::vector<std::string>> Print(const NrbfValue& root);
};
