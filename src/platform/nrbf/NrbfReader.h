#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/nrbf/NrbfResult.h"
#include "platform/nrbf/NrbfValue.h"

// Reads one record graph of the binary record format (MS-NRBF). Object references are
// resolved by id whatever the order of the records; any library names are accepted; bytes
// after the message-end record are ignored. Nothing in the stream is trusted: every count and
// length is checked against the bytes left and the limits below before anything is allocated,
// so a broken or hostile stream gives a failure with a message (with the byte offset), in time
// and memory bounded by the stream's size and the limits, and never a crash. Cycles are
// refused. A record written inline is a value type (NrbfClass::IsValueType) unless some
// reference points at it; then it is one shared object like any referenced record.
//   NrbfResult<NrbfValue> root = NrbfReader::Read(bytes);
class NrbfReader {
public:
    struct Limits {
        // Longest chain of nested records and references from the root.
        int32_t maxDepth = 64;
        // All array slots of the stream together (runs of nulls cost nothing in bytes).
        int64_t maxElements = int64_t{1} << 18;
        // Bytes of text copied by references to text records.
        int64_t maxTextBytes = int64_t{1} << 24;
    };

    static NrbfResult<NrbfValue> Read(std::span<const uint8_t> bytes);
    static NrbfResult<NrbfValue> Read(std::span<const uint8_t> bytes, const Limits& limits);
};
