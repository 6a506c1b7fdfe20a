#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/nrbf/NrbfClass.h"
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

private:
    // A reference object to write after the current record; the graph outlives the write.
    struct Pending {
        const NrbfClass* cls = nullptr;
        const NrbfArray* array = nullptr;
        int32_t id = 0;
    };
    // The class metadata written last for a class name and library.
    struct Metadata {
        int32_t id = 0;
        const NrbfClass::Layout* layout = nullptr;
    };

    NrbfWriter() = default;
    NrbfResult<std::vector<uint8_t>> Run(const NrbfValue& root);

    bool Fail(std::string message);
    int32_t TakeId() { return _nextId++; }
    // An id for a new text or library record, which is a new object to the id generator.
    int32_t TakeFreshId() {
        _previous = nullptr;
        return TakeId();
    }
    int32_t ReferenceId(const NrbfValue& value);
    int32_t LibraryId(const std::string& name);

    bool WriteObject(const Pending& object);
    bool WriteClass(const NrbfClass& cls, int32_t id, int32_t depth);
    // The record that starts a class: its metadata, or a reference to earlier metadata.
    bool WriteClassHead(const NrbfClass::Layout& layout, int32_t id);
    bool WriteArray(const NrbfArray& array, int32_t id);
    bool WriteElements(const NrbfArray& array);
    bool WriteSlot(const NrbfMemberType& type, const NrbfValue& value, int32_t depth);
    void WriteNullRun(int64_t count);
    // The extra information of a type, written after the binary types of the members.
    bool WriteTypeExtra(const NrbfMemberType& type);
    bool WritePrimitive(const NrbfValue& value);
    bool WriteChar(char32_t c);

    void Byte(uint8_t b) { _out.push_back(b); }
    void Int32(int32_t v);
    bool String(const std::string& text);
    bool Count(size_t count, const char* what);

    std::vector<uint8_t> _out;
    std::string _error;
    // Ids follow the platform serializer: one counter, starting at 1, that every object, every
    // text, every library and every value-type record draws from, in the order they are met.
    // A reference object gets its id when it is first referred to. Meeting a known object again
    // still draws a number from the counter (the serializer asks its id generator each time),
    // unless it is the very object asked for last, which the serializer answers from a
    // one-entry cache without drawing. A value-type record takes the counter's next number,
    // negated, and leaves that cache alone.
    int32_t _nextId = 1;
    const void* _previous = nullptr;  // the object asked for last, and its id
    int32_t _previousId = 0;
    std::unordered_map<const void*, int32_t> _objectIds;
    std::deque<Pending> _queue;
    // Only the latest metadata of a class may be referred to again; the names belong to the
    // graph, as do the library names.
    std::map<std::pair<std::string_view, std::string_view>, Metadata> _metadata;
    std::unordered_map<std::string_view, int32_t> _libraries;
};
