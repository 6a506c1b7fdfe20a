#include "platform/nrbf/NrbfReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"

namespace {

// The smallest number of bytes one raw value of a primitive type takes.
size_t MinimumSize(NrbfPrimitiveType type) {
    switch (type) {
        case NrbfPrimitiveType::Int16:
        case NrbfPrimitiveType::UInt16:
            return 2;
        case NrbfPrimitiveType::Int32:
        case NrbfPrimitiveType::UInt32:
        case NrbfPrimitiveType::Single:
            return 4;
        case NrbfPrimitiveType::Int64:
        case NrbfPrimitiveType::UInt64:
        case NrbfPrimitiveType::Double:
        case NrbfPrimitiveType::TimeSpan:
        case NrbfPrimitiveType::DateTime:
            return 8;
        default:
            return 1;  // Boolean, Byte, SByte, and at least one byte for Char and Decimal
    }
}

const char* RecordName(uint8_t code) {
    static const char* const kNames[] = {"SerializedStreamHeader",
                                         "ClassWithId",
                                         "SystemClassWithMembers",
                                         "ClassWithMembers",
                                         "SystemClassWithMembersAndTypes",
                                         "ClassWithMembersAndTypes",
                                         "BinaryObjectString",
                                         "BinaryArray",
                                         "MemberPrimitiveTyped",
                                         "MemberReference",
                                         "ObjectNull",
                                         "MessageEnd",
                                         "BinaryLibrary",
                                         "ObjectNullMultiple256",
                                         "ObjectNullMultiple",
                                         "ArraySinglePrimitive",
                                         "ArraySingleObject",
                                         "ArraySingleString"};
    return code < std::size(kNames) ? kNames[code] : "an unknown record";
}

}  // namespace

// The state of one read. Records are parsed in one pass into the objects of the result;
// a member reference leaves its slot null and a fix-up that fills it once every record has
// been seen, so the order of the records does not matter. The finished graph is then checked
// for cycles and depth. On failure every object's slots are emptied, which breaks any cycle
// that the fix-ups made, so nothing leaks.
class NrbfReaderParser {
  public:
    NrbfReaderParser(std::span<const uint8_t> bytes, const NrbfReader::Limits& limits)
        : _data(bytes.data()), _size(bytes.size()), _limits(limits) {}
    ~NrbfReaderParser() { BreakLinks(); }

    NrbfResult<NrbfValue> Run();

    static NrbfValueList& Slots(NrbfClass& cls) { return cls._values; }
    static NrbfValueList& Slots(NrbfArray& array) { return array._elements; }

  private:
    struct Metadata {
        std::shared_ptr<const NrbfClass::Layout> layout;
    };
    // A record with an id: a class, an array or text.
    struct Object {
        const NrbfValue* where = nullptr;  // the value: in a slot or in _topLevel
        NrbfClass* cls = nullptr;          // a class: its slots, and to change its kind
        NrbfArray* array = nullptr;
        int32_t height = -1;  // longest chain below it, once known
        bool visiting = false;
        const NrbfValue& Value() const { return *where; }
    };
    struct Fixup {
        NrbfValue* slot;
        const NrbfMemberType* type;
        int32_t target;
        uint32_t owner;  // the object whose slot it is
        size_t offset;
    };
    static constexpr uint32_t kNone = UINT32_MAX;

    bool Fail(const std::string& message) { return FailAt(_pos, message); }
    bool FailAt(size_t offset, const std::string& message) {
        if (_error.empty()) _error = "offset " + std::to_string(offset) + ": " + message;
        return false;
    }

    bool Need(size_t n, const char* what) {
        if (_size - _pos >= n) return true;
        return Fail(std::string("the stream ends inside ") + what);
    }
    size_t Left() const { return _size - _pos; }
    bool ReadByte(uint8_t& out, const char* what) {
        if (!Need(1, what)) return false;
        out = _data[_pos++];
        return true;
    }
    bool ReadInt32(int32_t& out, const char* what) {
        if (!Need(4, what)) return false;
        std::memcpy(&out, _data + _pos, 4);
        _pos += 4;
        return true;
    }
    bool ReadCount(int32_t& out, const char* what) {
        if (!ReadInt32(out, what)) return false;
        if (out < 0) return Fail(std::string("negative ") + what);
        return true;
    }
    bool ReadString(std::string& out, const char* what);
    bool ReadPrimitive(NrbfPrimitiveType type, NrbfValue& out);
    bool ReadPrimitiveType(NrbfPrimitiveType& out);
    bool ReadMemberType(NrbfBinaryType binary, NrbfMemberType& out);
    bool ReadObjectId(int32_t& out);

    bool ParseLibrary();
    // Parses the object record whose type byte was just read; stores the new object's value.
    // Sets _last to the new object's index.
    bool ParseObject(uint8_t code, int32_t depth, bool inlined, NrbfValue& out);
    bool ParseClass(uint8_t code, int32_t depth, bool inlined, NrbfValue& out);
    bool ParseArray(uint8_t code, int32_t depth, NrbfValue& out);
    bool ParseElements(NrbfArray& array, uint32_t owner, int32_t depth);
    // A value in a member or element slot of object `owner` that is not a raw primitive.
    bool ParseSlot(const NrbfMemberType& type, uint32_t owner, int32_t depth, NrbfValue& slot,
                   bool inArray, int64_t* nullRun);
    // Adds the object under its id; sets _last to its index.
    bool Register(int32_t id, Object object);
    uint32_t Find(int32_t id) const;
    bool Resolve();
    bool CheckShape(uint32_t root);
    bool Visit(uint32_t index, int32_t depth);
    void BreakLinks();

    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
    NrbfReader::Limits _limits;
    std::string _error;
    int64_t _elementsLeft = 0;
    int64_t _textBytesLeft = 0;

    std::unordered_map<int32_t, std::string> _libraries;
    std::unordered_map<int32_t, Metadata> _metadata;
    std::vector<Object> _objects;
    // Object ids to indexes in _objects: open addressing, a power of two long, at most half
    // full; a free entry has the index kNone.
    std::vector<std::pair<int32_t, uint32_t>> _ids;
    std::vector<Fixup> _fixups;
    std::deque<NrbfValue> _topLevel;  // the records outside any slot, at stable addresses
    // Links between objects (inline records and resolved references), for the shape check.
    std::vector<std::pair<uint32_t, uint32_t>> _links;
    std::vector<uint32_t> _firstLink;    // per object, where its links start in _linkTargets
    std::vector<uint32_t> _linkTargets;  // the links' targets, grouped by the object they leave
    uint32_t _last = kNone;
};

NrbfResult<NrbfValue> NrbfReaderParser::Run() {
    _elementsLeft = _limits.maxElements;
    // Room for as many records as a stream of this size usually has (a record with an id
    // takes at least six bytes; most take more), so that the tables rarely grow.
    const size_t expected = std::min<size_t>(_size / 12 + 16, size_t{1} << 20);
    _objects.reserve(expected);
    _fixups.reserve(expected / 2);
    _links.reserve(expected);
    _ids.assign(std::bit_ceil(2 * expected), {0, kNone});
    _textBytesLeft = _limits.maxTextBytes;
    uint8_t code = 0;
    if (!ReadByte(code, "the header")) return NrbfFailure{_error};
    if (code != static_cast<uint8_t>(NrbfRecordType::SerializedStreamHeader)) {
        FailAt(0, "not a binary record stream (no header record)");
        return NrbfFailure{_error};
    }
    int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!ReadInt32(rootId, "the header") || !ReadInt32(headerId, "the header") ||
        !ReadInt32(major, "the header") || !ReadInt32(minor, "the header")) {
        return NrbfFailure{_error};
    }
    if (major != 1 || minor != 0) {
        Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        return NrbfFailure{_error};
    }

    for (;;) {
        const size_t start = _pos;
        if (!ReadByte(code, "the record list (no message end)")) return NrbfFailure{_error};
        if (code == static_cast<uint8_t>(NrbfRecordType::MessageEnd)) break;  // the rest is ignored
        if (code == static_cast<uint8_t>(NrbfRecordType::BinaryLibrary)) {
            if (!ParseLibrary()) return NrbfFailure{_error};
            continue;
        }
        if (code == static_cast<uint8_t>(NrbfRecordType::BinaryObjectString)) {
            int32_t id = 0;
            std::string text;
            if (!ReadObjectId(id) || !ReadString(text, "a string record")) {
                return NrbfFailure{_error};
            }
            Object object;
            object.where = &_topLevel.emplace_back(NrbfValue::String(std::move(text)));
            if (!Register(id, std::move(object))) return NrbfFailure{_error};
            continue;
        }
        if (!ParseObject(code, 0, false, _topLevel.emplace_back())) {
            if (_error.empty()) FailAt(start, std::string("unexpected ") + RecordName(code));
            return NrbfFailure{_error};
        }
    }

    const uint32_t root = Find(rootId);
    if (root == kNone) {
        FailAt(1, "the root object " + std::to_string(rootId) + " is not in the stream");
        return NrbfFailure{_error};
    }
    if (!Resolve() || !CheckShape(root)) return NrbfFailure{_error};
    return _objects[root].Value();
}

bool NrbfReaderParser::ReadString(std::string& out, const char* what) {
    // The length is a 7-bit encoded unsigned integer of at most five bytes below 2^31.
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t b = 0;
        if (!ReadByte(b, what)) return false;
        if (shift == 28 && b > 0x07) return Fail(std::string("bad length of ") + what);
        length |= static_cast<uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) break;
    }
    if (length > Left()) return Fail(std::string("the stream ends inside ") + what);
    out.assign(reinterpret_cast<const char*>(_data + _pos), length);
    _pos += length;
    return true;
}

bool NrbfReaderParser::ReadPrimitiveType(NrbfPrimitiveType& out) {
    uint8_t code = 0;
    if (!ReadByte(code, "a primitive type")) return false;
    if (!NrbfIsValidPrimitive(code)) return Fail("invalid primitive type " + std::to_string(code));
    out = static_cast<NrbfPrimitiveType>(code);
    return true;
}

bool NrbfReaderParser::ReadPrimitive(NrbfPrimitiveType type, NrbfValue& out) {
    auto fixed = [this](void* target, size_t size) {
        if (!Need(size, "a primitive value")) return false;
        std::memcpy(target, _data + _pos, size);
        _pos += size;
        return true;
    };
    switch (type) {
        case NrbfPrimitiveType::Boolean: {
            uint8_t b = 0;
            if (!fixed(&b, 1)) return false;
            out = NrbfValue::Boolean(b != 0);
            return true;
        }
        case NrbfPrimitiveType::Byte: {
            uint8_t v = 0;
            if (!fixed(&v, 1)) return false;
            out = NrbfValue::Byte(v);
            return true;
        }
        case NrbfPrimitiveType::SByte: {
            int8_t v = 0;
            if (!fixed(&v, 1)) return false;
            out = NrbfValue::SByte(v);
            return true;
        }
        case NrbfPrimitiveType::Char: {
            uint8_t lead = 0;
            if (!ReadByte(lead, "a Char")) return false;
            int more = 0;
            uint32_t c = 0;
            if (lead < 0x80) {
                c = lead;
            } else if (lead >= 0xC2 && lead <= 0xDF) {
                more = 1;
                c = lead & 0x1F;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                more = 2;
                c = lead & 0x0F;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                more = 3;
                c = lead & 0x07;
            } else {
                return Fail("invalid UTF-8 in a Char");
            }
            for (int i = 0; i < more; ++i) {
                uint8_t next = 0;
                if (!ReadByte(next, "a Char")) return false;
                if ((next & 0xC0) != 0x80) return Fail("invalid UTF-8 in a Char");
                c = (c << 6) | (next & 0x3F);
            }
            if (c > 0x10FFFF) return Fail("a Char beyond the Unicode range");
            out = NrbfValue::Char(static_cast<char32_t>(c));
            return true;
        }
        case NrbfPrimitiveType::Decimal: {
            std::string text;
            if (!ReadString(text, "a Decimal")) return false;
            out = NrbfValue::Decimal(std::move(text));
            return true;
        }
        case NrbfPrimitiveType::Double: {
            double v = 0;
            if (!fixed(&v, 8)) return false;
            out = NrbfValue::Double(v);
            return true;
        }
        case NrbfPrimitiveType::Int16: {
            int16_t v = 0;
            if (!fixed(&v, 2)) return false;
            out = NrbfValue::Int16(v);
            return true;
        }
        case NrbfPrimitiveType::Int32: {
            int32_t v = 0;
            if (!fixed(&v, 4)) return false;
            out = NrbfValue::Int32(v);
            return true;
        }
        case NrbfPrimitiveType::Int64: {
            int64_t v = 0;
            if (!fixed(&v, 8)) return false;
            out = NrbfValue::Int64(v);
            return true;
        }
        case NrbfPrimitiveType::Single: {
            float v = 0;
            if (!fixed(&v, 4)) return false;
            out = NrbfValue::Single(v);
            return true;
        }
        case NrbfPrimitiveType::TimeSpan: {
            int64_t v = 0;
            if (!fixed(&v, 8)) return false;
            out = NrbfValue::TimeSpan(v);
            return true;
        }
        case NrbfPrimitiveType::DateTime: {
            int64_t v = 0;
            if (!fixed(&v, 8)) return false;
            out = NrbfValue::DateTime(v);
            return true;
        }
        case NrbfPrimitiveType::UInt16: {
            uint16_t v = 0;
            if (!fixed(&v, 2)) return false;
            out = NrbfValue::UInt16(v);
            return true;
        }
        case NrbfPrimitiveType::UInt32: {
            uint32_t v = 0;
            if (!fixed(&v, 4)) return false;
            out = NrbfValue::UInt32(v);
            return true;
        }
        case NrbfPrimitiveType::UInt64: {
            uint64_t v = 0;
            if (!fixed(&v, 8)) return false;
            out = NrbfValue::UInt64(v);
            return true;
        }
    }
    return Fail("invalid primitive type");
}

bool NrbfReaderParser::ReadMemberType(NrbfBinaryType binary, NrbfMemberType& out) {
    switch (binary) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray: {
            NrbfPrimitiveType primitive{};
            if (!ReadPrimitiveType(primitive)) return false;
            out = binary == NrbfBinaryType::Primitive ? NrbfMemberType::Primitive(primitive)
                                                      : NrbfMemberType::PrimitiveArray(primitive);
            return true;
        }
        case NrbfBinaryType::String:
            out = NrbfMemberType::String();
            return true;
        case NrbfBinaryType::Object:
            out = NrbfMemberType::Object();
            return true;
        case NrbfBinaryType::ObjectArray:
            out = NrbfMemberType::ObjectArray();
            return true;
        case NrbfBinaryType::StringArray:
            out = NrbfMemberType::StringArray();
            return true;
        case NrbfBinaryType::SystemClass: {
            std::string name;
            if (!ReadString(name, "a class name")) return false;
            out = NrbfMemberType::SystemClass(std::move(name));
            return true;
        }
        case NrbfBinaryType::Class: {
            std::string name;
            int32_t libraryId = 0;
            if (!ReadString(name, "a class name") || !ReadInt32(libraryId, "a library id")) {
                return false;
            }
            auto library = _libraries.find(libraryId);
            if (library == _libraries.end()) {
                return Fail("unknown library id " + std::to_string(libraryId));
            }
            out = NrbfMemberType::Class(std::move(name), library->second);
            return true;
        }
    }
    return Fail("invalid member type");
}

bool NrbfReaderParser::ReadObjectId(int32_t& out) {
    if (!ReadInt32(out, "an object id")) return false;
    if (out == 0) return Fail("object id 0");
    return true;
}

bool NrbfReaderParser::ParseLibrary() {
    int32_t id = 0;
    std::string name;
    if (!ReadInt32(id, "a library record") || !ReadString(name, "a library name")) return false;
    if (id == 0) return Fail("library id 0");
    if (!_libraries.emplace(id, std::move(name)).second) {
        return Fail("library id " + std::to_string(id) + " defined twice");
    }
    return true;
}

namespace {

size_t IdHash(int32_t id, size_t mask) {
    return (static_cast<uint32_t>(id) * 2654435761u) & mask;
}

}  // namespace

uint32_t NrbfReaderParser::Find(int32_t id) const {
    if (_ids.empty()) return kNone;
    const size_t mask = _ids.size() - 1;
    for (size_t i = IdHash(id, mask);; i = (i + 1) & mask) {
        if (_ids[i].second == kNone) return kNone;
        if (_ids[i].first == id) return _ids[i].second;
    }
}

bool NrbfReaderParser::Register(int32_t id, Object object) {
    if (Find(id) != kNone) return Fail("object id " + std::to_string(id) + " defined twice");
    if (2 * (_objects.size() + 1) > _ids.size()) {
        std::vector<std::pair<int32_t, uint32_t>> old = std::move(_ids);
        _ids.assign(std::max<size_t>(64, old.size() * 2), {0, kNone});
        const size_t mask = _ids.size() - 1;
        for (const auto& entry : old) {
            if (entry.second == kNone) continue;
            size_t i = IdHash(entry.first, mask);
            while (_ids[i].second != kNone) i = (i + 1) & mask;
            _ids[i] = entry;
        }
    }
    const size_t mask = _ids.size() - 1;
    size_t i = IdHash(id, mask);
    while (_ids[i].second != kNone) i = (i + 1) & mask;
    _last = static_cast<uint32_t>(_objects.size());
    _ids[i] = {id, _last};
    _objects.push_back(std::move(object));
    return true;
}

bool NrbfReaderParser::ParseObject(uint8_t code, int32_t depth, bool inlined, NrbfValue& out) {
    if (depth > _limits.maxDepth) {
        return Fail("records nested deeper than " + std::to_string(_limits.maxDepth));
    }
    switch (static_cast<NrbfRecordType>(code)) {
        case NrbfRecordType::ClassWithId:
        case NrbfRecordType::SystemClassWithMembers:
        case NrbfRecordType::ClassWithMembers:
        case NrbfRecordType::SystemClassWithMembersAndTypes:
        case NrbfRecordType::ClassWithMembersAndTypes:
            return ParseClass(code, depth, inlined, out);
        case NrbfRecordType::BinaryArray:
        case NrbfRecordType::ArraySinglePrimitive:
        case NrbfRecordType::ArraySingleObject:
        case NrbfRecordType::ArraySingleString:
            return ParseArray(code, depth, out);
        default:
            return false;  // the caller names the record
    }
}

bool NrbfReaderParser::ParseClass(uint8_t code, int32_t depth, bool inlined, NrbfValue& out) {
    const auto type = static_cast<NrbfRecordType>(code);
    int32_t id = 0;
    if (!ReadObjectId(id)) return false;

    std::shared_ptr<const NrbfClass::Layout> layout;
    if (type == NrbfRecordType::ClassWithId) {
        int32_t metadataId = 0;
        if (!ReadInt32(metadataId, "a class record")) return false;
        auto found = _metadata.find(metadataId);
        if (found == _metadata.end()) {
            return Fail("class record refers to unknown metadata " + std::to_string(metadataId));
        }
        layout = found->second.layout;
    } else {
        auto made = std::make_shared<NrbfClass::Layout>();
        int32_t count = 0;
        if (!ReadString(made->className, "a class name") || !ReadCount(count, "member count")) {
            return false;
        }
        // Every member name takes at least one byte.
        if (static_cast<size_t>(count) > Left()) return Fail("member count beyond the stream");
        made->members.resize(static_cast<size_t>(count), {std::string(), NrbfMemberType::Object()});
        for (auto& member : made->members) {
            if (!ReadString(member.name, "a member name")) return false;
        }
        const bool typed = type == NrbfRecordType::SystemClassWithMembersAndTypes ||
                           type == NrbfRecordType::ClassWithMembersAndTypes;
        if (typed) {
            if (!Need(static_cast<size_t>(count), "member types")) return false;
            std::vector<NrbfBinaryType> binaries(static_cast<size_t>(count));
            for (auto& binary : binaries) {
                const uint8_t b = _data[_pos++];
                if (b > static_cast<uint8_t>(NrbfBinaryType::PrimitiveArray)) {
                    return Fail("invalid member type " + std::to_string(b));
                }
                binary = static_cast<NrbfBinaryType>(b);
            }
            for (size_t i = 0; i < binaries.size(); ++i) {
                if (!ReadMemberType(binaries[i], made->members[i].type)) return false;
            }
        }
        const bool hasLibrary = type == NrbfRecordType::ClassWithMembers ||
                                type == NrbfRecordType::ClassWithMembersAndTypes;
        if (hasLibrary) {
            int32_t libraryId = 0;
            if (!ReadInt32(libraryId, "a library id")) return false;
            auto library = _libraries.find(libraryId);
            if (library == _libraries.end()) {
                return Fail("unknown library id " + std::to_string(libraryId));
            }
            made->libraryName = library->second;
        }
        layout = made;
        _metadata[id] = Metadata{layout};
    }

    const size_t count = layout->members.size();
    // Every member value takes at least one byte.
    if (count > Left()) return Fail("the stream ends inside a class record");
    auto object = std::make_shared<NrbfClass>(layout, std::vector<NrbfValue>(), inlined);
    NrbfValueList& slots = Slots(*object);
    Object entry;
    entry.cls = object.get();
    out = NrbfValue::Object(std::shared_ptr<const NrbfClass>(std::move(object)));
    entry.where = &out;
    if (!Register(id, std::move(entry))) return false;
    const uint32_t self = _last;

    for (size_t i = 0; i < count; ++i) {
        const NrbfMemberType& memberType = layout->members[i].type;
        if (memberType.IsPrimitive()) {
            if (!ReadPrimitive(memberType.PrimitiveType(), slots[i])) return false;
        } else if (!ParseSlot(memberType, self, depth, slots[i], false, nullptr)) {
            return false;
        }
    }
    _last = self;
    return true;
}

bool NrbfReaderParser::ParseArray(uint8_t code, int32_t depth, NrbfValue& out) {
    const auto type = static_cast<NrbfRecordType>(code);
    int32_t id = 0;
    if (!ReadObjectId(id)) return false;

    int32_t length = 0;
    NrbfMemberType element = NrbfMemberType::Object();
    if (type == NrbfRecordType::BinaryArray) {
        uint8_t shape = 0;
        int32_t rank = 0;
        if (!ReadByte(shape, "an array record") || !ReadInt32(rank, "an array record")) {
            return false;
        }
        // Single (0) and jagged (1) arrays of rank 1; rectangular arrays and arrays with
        // lower bounds are not used by any record.
        if (shape > 1) return Fail("unsupported array shape " + std::to_string(shape));
        if (rank != 1) return Fail("unsupported array rank " + std::to_string(rank));
        uint8_t binary = 0;
        if (!ReadCount(length, "array length") || !ReadByte(binary, "an array record")) {
            return false;
        }
        if (binary > static_cast<uint8_t>(NrbfBinaryType::PrimitiveArray)) {
            return Fail("invalid element type " + std::to_string(binary));
        }
        if (!ReadMemberType(static_cast<NrbfBinaryType>(binary), element)) return false;
    } else {
        if (!ReadCount(length, "array length")) return false;
        if (type == NrbfRecordType::ArraySinglePrimitive) {
            NrbfPrimitiveType primitive{};
            if (!ReadPrimitiveType(primitive)) return false;
            element = NrbfMemberType::Primitive(primitive);
        } else if (type == NrbfRecordType::ArraySingleString) {
            element = NrbfMemberType::String();
        }
    }

    if (length > _elementsLeft) {
        return Fail("array of " + std::to_string(length) + " elements beyond the limit of " +
                    std::to_string(_limits.maxElements));
    }
    if (element.IsPrimitive() &&
        static_cast<uint64_t>(length) * MinimumSize(element.PrimitiveType()) > Left()) {
        return Fail("the stream ends inside an array of " + std::to_string(length) + " " +
                    element.Describe());
    }
    _elementsLeft -= length;

    auto array = std::make_shared<NrbfArray>(std::move(element));
    NrbfValueList& slots = Slots(*array);
    slots.resize(static_cast<size_t>(length));
    NrbfArray* raw = array.get();
    Object entry;
    entry.array = raw;
    out = NrbfValue::Array(std::shared_ptr<const NrbfArray>(std::move(array)));
    entry.where = &out;
    if (!Register(id, std::move(entry))) return false;
    const uint32_t self = _last;
    if (!ParseElements(*raw, self, depth)) return false;
    _last = self;
    return true;
}

bool NrbfReaderParser::ParseElements(NrbfArray& array, uint32_t owner, int32_t depth) {
    NrbfValueList& slots = Slots(array);
    const NrbfMemberType& element = array.ElementType();
    if (element.IsPrimitive()) {
        for (NrbfValue& slot : slots) {
            if (!ReadPrimitive(element.PrimitiveType(), slot)) return false;
        }
        return true;
    }
    size_t i = 0;
    while (i < slots.size()) {
        int64_t nulls = 0;
        if (!ParseSlot(element, owner, depth, slots[i], true, &nulls)) return false;
        if (nulls == 0) {
            ++i;
            continue;
        }
        if (nulls > static_cast<int64_t>(slots.size() - i)) {
            return Fail("a run of " + std::to_string(nulls) + " nulls overruns the array");
        }
        i += static_cast<size_t>(nulls);
    }
    return true;
}

bool NrbfReaderParser::ParseSlot(const NrbfMemberType& type, uint32_t owner, int32_t depth,
                                 NrbfValue& slot, bool inArray, int64_t* nullRun) {
    uint8_t code = 0;
    size_t start = _pos;
    if (!ReadByte(code, "a member value")) return false;
    while (code == static_cast<uint8_t>(NrbfRecordType::BinaryLibrary)) {
        if (!ParseLibrary()) return false;
        start = _pos;
        if (!ReadByte(code, "a member value")) return false;
    }

    auto mismatch = [&](const char* what) {
        return FailAt(start, std::string(what) + " where " + type.Describe() + " is declared");
    };

    switch (static_cast<NrbfRecordType>(code)) {
        case NrbfRecordType::ObjectNull:
            slot = NrbfValue();
            if (nullRun != nullptr) *nullRun = 1;
            return true;
        case NrbfRecordType::ObjectNullMultiple256:
        case NrbfRecordType::ObjectNullMultiple: {
            if (!inArray) return FailAt(start, "a run of nulls outside an array");
            int32_t count = 0;
            if (code == static_cast<uint8_t>(NrbfRecordType::ObjectNullMultiple256)) {
                uint8_t small = 0;
                if (!ReadByte(small, "a null run")) return false;
                count = small;
            } else if (!ReadCount(count, "null count")) {
                return false;
            }
            if (count == 0) return FailAt(start, "an empty run of nulls");
            *nullRun = count;
            return true;
        }
        case NrbfRecordType::MemberReference: {
            int32_t target = 0;
            if (!ReadInt32(target, "a member reference")) return false;
            _fixups.push_back(Fixup{&slot, &type, target, owner, start});
            return true;
        }
        case NrbfRecordType::BinaryObjectString: {
            int32_t id = 0;
            std::string text;
            if (!ReadObjectId(id) || !ReadString(text, "a string record")) return false;
            slot = NrbfValue::String(std::move(text));
            if (!type.Accepts(slot)) return mismatch("text");
            Object entry;
            entry.where = &slot;
            return Register(id, std::move(entry));
        }
        case NrbfRecordType::MemberPrimitiveTyped: {
            NrbfPrimitiveType primitive{};
            if (!ReadPrimitiveType(primitive) || !ReadPrimitive(primitive, slot)) return false;
            if (!type.Accepts(slot)) return mismatch("a primitive");
            return true;
        }
        default: {
            if (!ParseObject(code, depth + 1, true, slot)) {
                if (_error.empty()) FailAt(start, std::string("unexpected ") + RecordName(code));
                return false;
            }
            if (!type.Accepts(slot)) return mismatch(slot.IsArray() ? "an array" : "a class");
            _links.emplace_back(owner, _last);
            return true;
        }
    }
}

bool NrbfReaderParser::Resolve() {
    for (const Fixup& fixup : _fixups) {
        const uint32_t target = Find(fixup.target);
        if (target == kNone) {
            return FailAt(fixup.offset, "reference to object " + std::to_string(fixup.target) +
                                            " that is not in the stream");
        }
        Object& object = _objects[target];
        const NrbfValue& value = object.Value();
        if (!fixup.type->Accepts(value)) {
            return FailAt(fixup.offset, "reference to object " + std::to_string(fixup.target) +
                                            " of another kind where " + fixup.type->Describe() +
                                            " is declared");
        }
        if (const std::string* text = value.AsString()) {
            // Each reference to text holds its own copy: count the copies against the limit.
            _textBytesLeft -= static_cast<int64_t>(text->size());
            if (_textBytesLeft < 0) {
                return FailAt(fixup.offset, "references to text beyond the limit of " +
                                                std::to_string(_limits.maxTextBytes) + " bytes");
            }
        } else {
            // A record that is referred to is one shared object, even if it stands inline
            // somewhere: it is not a value type, so a writer writes it once.
            if (object.cls != nullptr) object.cls->SetValueType(false);
            _links.emplace_back(fixup.owner, target);
        }
        *fixup.slot = value;
    }
    return true;
}

bool NrbfReaderParser::CheckShape(uint32_t root) {
    // Group the links by the object they leave (a counting sort).
    _firstLink.assign(_objects.size() + 1, 0);
    for (const auto& link : _links) ++_firstLink[link.first + 1];
    for (size_t i = 1; i < _firstLink.size(); ++i) _firstLink[i] += _firstLink[i - 1];
    _linkTargets.resize(_links.size());
    std::vector<uint32_t> next(_firstLink.begin(), _firstLink.end() - 1);
    for (const auto& link : _links) _linkTargets[next[link.first]++] = link.second;

    // Every object, reachable or not, so that no cycle is left anywhere.
    for (uint32_t i = 0; i < _objects.size(); ++i) {
        const Object& object = _objects[i];
        if ((object.cls != nullptr || object.array != nullptr) && !Visit(i, 0)) return false;
    }
    if (_objects[root].height > _limits.maxDepth) {
        return Fail("records nested deeper than " + std::to_string(_limits.maxDepth));
    }
    return true;
}

bool NrbfReaderParser::Visit(uint32_t index, int32_t depth) {
    Object& object = _objects[index];
    if (object.height >= 0) return true;
    if (object.visiting) return Fail("the stream's references form a cycle");
    if (depth > _limits.maxDepth) {
        return Fail("records nested deeper than " + std::to_string(_limits.maxDepth));
    }
    object.visiting = true;
    int32_t height = 0;
    for (uint32_t k = _firstLink[index]; k < _firstLink[index + 1]; ++k) {
        const uint32_t child = _linkTargets[k];
        if (!Visit(child, depth + 1)) return false;
        height = std::max(height, _objects[child].height + 1);
    }
    _objects[index].visiting = false;
    _objects[index].height = height;
    return true;
}

void NrbfReaderParser::BreakLinks() {
    if (_error.empty()) return;
    // Every object is owned by the slot it stands in, whose object came before it, or by
    // _topLevel; emptying the slots from the last object to the first therefore never frees
    // an object that is still to be emptied.
    for (size_t i = _objects.size(); i-- > 0;) {
        if (_objects[i].cls != nullptr) Slots(*_objects[i].cls).clear();
        if (_objects[i].array != nullptr) Slots(*_objects[i].array).clear();
    }
}

NrbfResult<NrbfValue> NrbfReader::Read(std::span<const uint8_t> bytes) {
    return Read(bytes, Limits{});
}

NrbfResult<NrbfValue> NrbfReader::Read(std::span<const uint8_t> bytes, const Limits& limits) {
    try {
        NrbfReaderParser parser(bytes, limits);
        return parser.Run();
    } catch (const std::bad_alloc&) {
        return NrbfFailure{"out of memory while reading a record graph"};
    } catch (const std::length_error&) {
        return NrbfFailure{"out of memory while reading a record graph"};
    }
}
