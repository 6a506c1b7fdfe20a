#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfMemberType.h"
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

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    // A record with an id: text, a class instance or an array.
    struct Object {
        const NrbfValue* value;      // where its value is: the slot it stood in, or _topLevel
        NrbfClass* cls = nullptr;    // a class, whose references are filled in at the end
        bool referenced = false;     // some member reference points at it
        bool visiting = false;       // on the path of the shape check
        int32_t height = -1;         // longest chain of links below it, once known
        uint32_t firstLink = kNone;  // its links in _links, in the order of its slots
        uint32_t lastLink = kNone;
        bool HasSlots() const { return value->IsClass() || value->IsArray(); }
    };
    // A slot of an object that holds another class or array: one that stood inline, or a
    // member reference, which names its target by id and is filled in once it is resolved.
    struct Link {
        uint32_t target = kNone;
        int32_t referenceId = 0;
        NrbfValue* slot = nullptr;             // a reference's slot
        const NrbfMemberType* type = nullptr;  // the slot's declared type
        size_t offset = 0;                     // where the value starts, for messages
        uint32_t next = kNone;                 // the owner's next link
    };
    struct Id {
        int32_t id;
        uint32_t object;
        size_t offset;
    };

    // Records are parsed in one pass into the objects of the graph, a member reference leaving
    // its slot null. Once every record has been seen, references are resolved and the links
    // between objects checked for cycles and depth; only then are the references filled in,
    // so the objects never refer to each other in a cycle and a failed read frees them all.
    NrbfReader(std::span<const uint8_t> bytes, const Limits& limits)
        : _data(bytes.data()), _size(bytes.size()), _limits(limits) {}
    NrbfResult<NrbfValue> Run();

    bool Fail(const std::string& message) { return FailAt(_pos, message); }
    bool FailAt(size_t offset, const std::string& message);
    size_t Left() const { return _size - _pos; }
    bool Need(size_t n, const char* what) { return Left() >= n || EndsInside(what); }
    [[gnu::noinline]] bool EndsInside(const char* what);
    bool ReadByte(uint8_t& out, const char* what);
    bool ReadInt32(int32_t& out, const char* what);
    bool ReadCount(int32_t& out, const char* what);
    bool ReadObjectId(int32_t& out);
    // A length-prefixed string, as a view of the stream's bytes.
    bool ReadString(std::string_view& out, const char* what);
    bool ReadPrimitiveType(NrbfPrimitiveType& out);
    bool ReadPrimitive(NrbfPrimitiveType type, NrbfValue& out);
    bool ReadChar(NrbfValue& out);
    // The extra information of a member or element type of `binary`.
    bool ReadMemberType(NrbfBinaryType binary, NrbfMemberType& out);
    const std::string* Library(int32_t id) const;

    bool ParseLibrary();
    // The text record whose type byte at `start` was just read, its value put in `out`.
    bool ParseText(size_t start, NrbfValue& out);
    // The class or array record whose type byte at `start` was just read, its value put in
    // `out`; sets _last to its object.
    bool ParseObject(uint8_t code, size_t start, int32_t depth, bool inlined, NrbfValue& out);
    bool ParseClass(NrbfRecordType type, size_t start, int32_t depth, bool inlined, NrbfValue& out);
    // The metadata of a class record with members (the id was read).
    bool ParseMetadata(NrbfRecordType type, std::shared_ptr<const NrbfClass::Layout>& out);
    bool ParseArray(NrbfRecordType type, size_t start, int32_t depth, NrbfValue& out);
    // A value in a slot of object `owner` that is not a raw primitive; a run of nulls (arrays
    // only) sets `nullRun` to its length.
    bool ParseSlot(const NrbfMemberType& type, uint32_t owner, NrbfValue& slot, int32_t depth,
                   bool inArray, int64_t& nullRun);
    // Adds a new object under its id, found at `start`; sets _last to its index.
    void Register(int32_t id, size_t start, Object object);
    void AddLink(uint32_t owner, Link link);

    // The object of an id; kNone when there is none. Only once SortIds ran.
    uint32_t Find(int32_t id) const;
    bool SortIds();
    bool Resolve();
    bool CheckShape(uint32_t root);
    bool Visit(uint32_t index, int32_t depth);
    void FillReferences();

    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
    Limits _limits;
    std::string _error;
    int64_t _elementsLeft = 0;
    int64_t _textBytesLeft = 0;

    std::unordered_map<int32_t, std::string> _libraries;  // by library id
    // The metadata of class records that spell it out, by their ids, for the records after them
    // that refer to it.
    std::unordered_map<int32_t, std::shared_ptr<const NrbfClass::Layout>> _metadata;
    std::deque<NrbfValue> _topLevel;  // the values of records that stand on their own
    std::vector<Object> _objects;
    std::vector<Link> _links;
    std::vector<Id> _ids;  // sorted by id once every record is in
    uint32_t _last = kNone;
};
