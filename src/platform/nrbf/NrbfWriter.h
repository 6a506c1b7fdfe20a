#pragma once

#include <cstdint>
#include <vector>

#include "platform/nrbf/NrbfResult.h"
#include "platform/nrbf/NrbfValue.h"

// Writes a record graph as the platform's binary serializer does (MS-NRBF), byte for byte:
// the header (root id 1), a library record before the first record that needs it, full class
// metadata for the first instance of a class and a class-with-id record for the next ones,
// value types inline as nested records, reference objects as member references written in the
// order they were first referred to, text inline on first use, runs of null array slots as one
// null record, and the message end. Ids are numbered as the platform's serializer numbers
// them (value types and repeated references use up an id too).
//   NrbfResult<std::vector<uint8_t>> bytes = NrbfWriter::Write(root);
// Fails (with a message) when the root is not a class, an array or text, when a member's value
// does not fit its declared type, or when value types nest deeper than kMaxDepth.
class NrbfWriter {
public:
    static constexpr int32_t kMaxDepth = 256;

    static NrbfResult<std::vector<uint8_t>> Write(const NrbfValue& root);
};
