// Fuzz target of the record codec: any bytes either fail to read with a message, or read to a
// graph that the writer writes, that reads back, and that writes again to the same bytes.
// The graph's lists are walked through the model's accessors on the way.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <unordered_set>
#include <vector>

#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfList.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

void Walk(const NrbfValue& value, std::unordered_set<const void*>& seen) {
    if (const NrbfClass* cls = value.AsClass()) {
        if (!seen.insert(cls).second) return;
        if (NrbfList::IsListClassName(cls->ClassName())) {
            auto items = NrbfList::Items(*cls);
            if (!items && items.Error().empty()) std::abort();
        }
        (void)cls->GetEnum("value__");
        for (const NrbfValue& member : cls->Values()) Walk(member, seen);
    } else if (const NrbfArray* array = value.AsArray()) {
        if (!seen.insert(array).second) return;
        for (const NrbfValue& element : array->Elements()) Walk(element, seen);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto read = NrbfReader::Read(std::span<const uint8_t>(data, size));
    if (!read) {
        if (read.Error().empty()) std::abort();
        return 0;
    }
    std::unordered_set<const void*> seen;
    Walk(*read, seen);

    auto written = NrbfWriter::Write(*read);
    if (!written) std::abort();
    auto reread = NrbfReader::Read(*written);
    if (!reread) std::abort();
    auto rewritten = NrbfWriter::Write(*reread);
    if (!rewritten || *rewritten != *written) std::abort();
    return 0;
}
