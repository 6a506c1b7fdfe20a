#include "platform/nrbf/NrbfReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/nrbf/NrbfArena.h"
#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"

namespace {

// The smallest number of bytes one raw value of a primitive type takes: at least one for Char
// and Decimal, whose size varies.
size_t MinimumSize(NrbfPrimitiveType type) {
    return std::max<size_t>(1, NrbfFixedSize(type));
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

// Ids to indexes. Writers number their records from 1 up (value types from -1 down), so ids
// near zero sit in a dense window, found by position; other ids (any id is allowed) go to a
// hash table: open addressing, a power of two long, at most half full. Both hold the index
// plus one, so that empty entries are zero bytes.
class IdTable {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    IdTable() = default;
    // A moved-from table is an empty one: its window and bounds must not outlive its storage.
    IdTable(IdTable&& other) noexcept { *this = std::move(other); }
    IdTable& operator=(IdTable&& other) noexcept {
        if (this == &other) return *this;
        _dense = std::exchange(other._dense, {});
        _window = std::exchange(other._window, 0);
        _low = std::exchange(other._low, SIZE_MAX);
        _high = std::exchange(other._high, 0);
        _slots = std::exchange(other._slots, {});
        _count = std::exchange(other._count, 0);
        return *this;
    }
    IdTable(const IdTable&) = delete;
    IdTable& operator=(const IdTable&) = delete;

    // Empties the table; `count` ids are likely.
    void Reserve(size_t count) {
        Clear();
        const size_t window = std::min<size_t>(2 * count + 16, size_t{1} << 20);
        if (window > _window) {
            _window = window;
            _dense.assign(2 * _window + 1, 0);
        }
    }
    uint32_t Find(int32_t id) const {
        if (InWindow(id)) return _dense[DenseIndex(id)] - 1;  // kNone for 0
        if (_slots.empty()) return kNone;
        const size_t mask = _slots.size() - 1;
        for (size_t i = Hash(id, mask);; i = (i + 1) & mask) {
            if (_slots[i].indexPlusOne == 0) return kNone;
            if (_slots[i].id == id) return _slots[i].indexPlusOne - 1;
        }
    }
    // Adds `id` with `index`; false (and nothing added) when the id is there already.
    bool Insert(int32_t id, uint32_t index) {
        if (InWindow(id)) [[likely]] {
            const size_t at = DenseIndex(id);
            if (_dense[at] != 0) return false;
            _dense[at] = index + 1;
            if (at < _low) _low = at;
            if (at >= _high) _high = at + 1;
            return true;
        }
        return InsertHashed(id, index);
    }
    bool InsertHashed(int32_t id, uint32_t index) {
        if (2 * (_count + 1) > _slots.size()) Grow();
        const size_t mask = _slots.size() - 1;
        size_t i = Hash(id, mask);
        for (; _slots[i].indexPlusOne != 0; i = (i + 1) & mask) {
            if (_slots[i].id == id) return false;
        }
        _slots[i] = Slot{id, index + 1};
        ++_count;
        return true;
    }
    size_t Bytes() const { return _dense.capacity() * 4 + _slots.capacity() * sizeof(Slot); }
    void Clear() {
        if (_low < _high) std::memset(_dense.data() + _low, 0, (_high - _low) * 4);
        _low = SIZE_MAX;
        _high = 0;
        if (_count > 0) std::memset(_slots.data(), 0, _slots.size() * sizeof(Slot));
        _count = 0;
    }

private:
    struct Slot {
        int32_t id;
        uint32_t indexPlusOne;  // 0: free
    };

    bool InWindow(int32_t id) const {
        return id > -static_cast<int64_t>(_window) && id < static_cast<int64_t>(_window);
    }
    size_t DenseIndex(int32_t id) const {
        return static_cast<size_t>(id + static_cast<int64_t>(_window));
    }
    static size_t Hash(int32_t id, size_t mask) {
        return (static_cast<uint32_t>(id) * 2654435761u) & mask;
    }
    void Grow() {
        std::vector<Slot> old = std::move(_slots);
        _slots.assign(std::max<size_t>(16, old.size() * 2), Slot{0, 0});
        const size_t mask = _slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.indexPlusOne == 0) continue;
            size_t i = Hash(slot.id, mask);
            while (_slots[i].indexPlusOne != 0) i = (i + 1) & mask;
            _slots[i] = slot;
        }
    }

    std::vector<uint32_t> _dense;  // ids in (-_window, _window), at id + _window
    size_t _window = 0;
    size_t _low = SIZE_MAX, _high = 0;  // the entries of _dense in use lie in [_low, _high)
    std::vector<Slot> _slots;
    size_t _count = 0;
};

// One member of class metadata as the stream has it, its texts still in the stream.
struct MemberView {
    std::string_view name;
    NrbfBinaryType binary = NrbfBinaryType::Object;
    NrbfPrimitiveType primitive = NrbfPrimitiveType::Int32;
    std::string_view className;            // SystemClass and Class
    const std::string* library = nullptr;  // Class: the library's name

    NrbfMemberType Type() const {
        switch (binary) {
            case NrbfBinaryType::Primitive:
                return NrbfMemberType::Primitive(primitive);
            case NrbfBinaryType::PrimitiveArray:
                return NrbfMemberType::PrimitiveArray(primitive);
            case NrbfBinaryType::String:
                return NrbfMemberType::String();
            case NrbfBinaryType::ObjectArray:
                return NrbfMemberType::ObjectArray();
            case NrbfBinaryType::StringArray:
                return NrbfMemberType::StringArray();
            case NrbfBinaryType::SystemClass:
                return NrbfMemberType::SystemClass(std::string(className));
            case NrbfBinaryType::Class:
                return NrbfMemberType::Class(std::string(className), *library);
            default:
                return NrbfMemberType::Object();
        }
    }
};

// The class metadata a thread decoded lately, by the record's bytes and the names of the
// libraries they refer to: a game reads the same dozen classes in every file, and a layout
// of names and types is the costliest part of a record to make. Layouts are immutable, so a
// graph may share one with the cache and with other graphs. Small records only, a fixed
// number of them.
class MetadataCache {
public:
    static constexpr size_t kSlots = 64;  // a power of two
    static constexpr size_t kMaxBytes = 2048;

    std::shared_ptr<const NrbfClass::Layout> Find(uint8_t type, std::string_view bytes,
                                                  const std::vector<MemberView>& members,
                                                  const std::string* library) const {
        if (bytes.size() > kMaxBytes) return nullptr;
        const Entry& entry = _entries[SlotOf(type, bytes)];
        if (!entry.layout || entry.type != type || entry.bytes != bytes) return nullptr;
        // The same bytes name the same libraries by id; the ids must stand for the same names.
        size_t next = 0;
        for (const MemberView& member : members) {
            if (member.library == nullptr) continue;
            if (next >= entry.libraries.size() || entry.libraries[next++] != *member.library) {
                return nullptr;
            }
        }
        if (library != nullptr) {
            if (next >= entry.libraries.size() || entry.libraries[next++] != *library) {
                return nullptr;
            }
        }
        return next == entry.libraries.size() ? entry.layout : nullptr;
    }
    void Put(uint8_t type, std::string_view bytes, const std::vector<MemberView>& members,
             const std::string* library, std::shared_ptr<const NrbfClass::Layout> layout) {
        if (bytes.size() > kMaxBytes) return;
        Entry& entry = _entries[SlotOf(type, bytes)];
        entry.type = type;
        entry.bytes.assign(bytes);
        entry.libraries.clear();
        for (const MemberView& member : members) {
            if (member.library != nullptr) entry.libraries.push_back(*member.library);
        }
        if (library != nullptr) entry.libraries.push_back(*library);
        entry.layout = std::move(layout);
    }

private:
    struct Entry {
        uint8_t type = 0;
        std::string bytes;
        std::vector<std::string> libraries;
        std::shared_ptr<const NrbfClass::Layout> layout;
    };

    static size_t SlotOf(uint8_t type, std::string_view bytes) {
        return (NrbfQuickHash(bytes.data(), bytes.size()) + type) & (kSlots - 1);
    }

    Entry _entries[kSlots];
};

// Reads after the thread's end has begun (from static destructors) go without the cache:
// tMetadataClosed, trivially destructible, stays valid to the very end.
thread_local bool tMetadataClosed = false;
struct KeptMetadata {
    MetadataCache cache;
    ~KeptMetadata() { tMetadataClosed = true; }
};
thread_local KeptMetadata tMetadata;

// The tables of one read, kept by the thread for its next read (a read's tables take some ten
// kilobytes for a stream of a few; a game reads one after the other). Tables grown past
// kMaxKept bytes are dropped, so that one large stream does not pin its memory.
struct ReaderTables {
    static constexpr size_t kMaxKept = size_t{1} << 20;

    static constexpr uint32_t kNoLink = UINT32_MAX;

    // A record with an id: a class, an array or text.
    struct Object {
        NrbfNode* node;
        // A class record with its own metadata: the metadata.
        const std::shared_ptr<const NrbfClass::Layout>* metadata;
        int32_t height;      // longest chain below it, once known (-1 before)
        uint32_t firstLink;  // its links in `links`, in the order they were made
        uint32_t lastLink;
        uint8_t tag;  // the kind of value it is (NrbfArena's tags)
        bool visiting;
        bool IsClassOrArray() const {
            return tag == NrbfArena::kClassTag || tag == NrbfArena::kArrayTag;
        }
    };
    // A link from an object to another: an inline record or a resolved reference.
    struct Link {
        uint32_t target;
        uint32_t next;  // the object's next link, or kNoLink
    };
    // A member reference, filled in once every record has been seen.
    struct Fixup {
        NrbfValue* slot;
        const NrbfMemberType* type;
        int32_t target;
        uint32_t owner;  // the object whose slot it is
        size_t offset;
    };

    std::vector<Object> objects;
    IdTable ids;  // object ids to indexes in objects
    std::vector<Fixup> fixups;
    // Links between objects, for the shape check: a chain for each object.
    std::vector<Link> links;
    bool backward = false;  // some link leads to an object that came before (or to itself)
    std::vector<MemberView> members;  // of the class metadata being read

    size_t Bytes() const {
        return objects.capacity() * sizeof(Object) + ids.Bytes() +
               fixups.capacity() * sizeof(fixups[0]) + links.capacity() * sizeof(Link) +
               members.capacity() * sizeof(MemberView);
    }
    void Clear() {
        objects.clear();
        ids.Clear();
        fixups.clear();
        links.clear();
        backward = false;
        members.clear();
    }
    // A link from object `from` to object `to`, after its earlier ones.
    void AddLink(uint32_t from, uint32_t to) {
        if (to <= from) backward = true;
        const auto index = static_cast<uint32_t>(links.size());
        links.push_back(Link{to, kNoLink});
        Object& object = objects[from];
        if (object.lastLink == kNoLink) {
            object.firstLink = index;
        } else {
            links[object.lastLink].next = index;
        }
        object.lastLink = index;
    }
};

thread_local bool tTablesClosed = false;  // trivially destructible: valid to the thread's end
struct KeptTables {
    ReaderTables tables;
    bool taken = false;
    ~KeptTables() { tTablesClosed = true; }
};
thread_local KeptTables tKept;

}  // namespace

// The state of one read. Records are parsed in one pass into the nodes of one arena (the
// graph's block); a member reference leaves its slot null and a fix-up that fills it once
// every record has been seen, so the order of the records does not matter. The finished graph
// is then checked for cycles and depth. Values inside the arena hold nothing of it, so on
// failure dropping the arena frees everything, cycles included.
class NrbfReaderParser {
public:
    NrbfReaderParser(std::span<const uint8_t> bytes, const NrbfReader::Limits& limits)
        : _data(bytes.data()), _size(bytes.size()), _limits(limits) {
        if (!tTablesClosed && !tKept.taken) {
            _t = std::move(tKept.tables);
            tKept.taken = true;
            _kept = true;
        }
    }
    ~NrbfReaderParser() {
        if (_arena != nullptr) _arena->Release();
        if (_kept && !tTablesClosed) {
            tKept.taken = false;
            if (_t.Bytes() <= ReaderTables::kMaxKept) {
                _t.Clear();
                tKept.tables = std::move(_t);
            } else {
                tKept.tables = ReaderTables{};  // the next read starts from fresh tables
            }
        }
    }

    NrbfResult<NrbfValue> Run();

private:
    using LayoutPin = const std::shared_ptr<const NrbfClass::Layout>*;

    using Object = ReaderTables::Object;
    using Fixup = ReaderTables::Fixup;
    static constexpr uint32_t kNone = IdTable::kNone;

    bool Fail(const std::string& message) { return FailAt(_pos, message); }
    bool FailAt(size_t offset, const std::string& message) {
        if (_error.empty()) _error = "offset " + std::to_string(offset) + ": " + message;
        return false;
    }
    [[gnu::noinline]] bool EndsInside(const char* what) {
        return Fail(std::string("the stream ends inside ") + what);
    }

    bool Need(size_t n, const char* what) {
        if (_size - _pos >= n) [[likely]]
            return true;
        return EndsInside(what);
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
    // A length-prefixed string, as a view of the stream's bytes.
    bool ReadString(std::string_view& out, const char* what);
    bool ReadString(std::string& out, const char* what) {
        std::string_view view;
        if (!ReadString(view, what)) return false;
        out.assign(view);
        return true;
    }
    bool ReadPrimitive(NrbfPrimitiveType type, NrbfValue& out) {
        const size_t size = NrbfFixedSize(type);
        if (size == 0) return ReadVariablePrimitive(type, out);
        if (!Need(size, "a primitive value")) return false;
        uint64_t bits = 0;
        switch (size) {
            case 1:
                bits = _data[_pos] != 0 && type == NrbfPrimitiveType::Boolean ? 1 : _data[_pos];
                break;
            case 2:
                std::memcpy(&bits, _data + _pos, 2);
                break;
            case 4:
                std::memcpy(&bits, _data + _pos, 4);
                break;
            default:
                std::memcpy(&bits, _data + _pos, 8);
                break;
        }
        _pos += size;
        NrbfArena::SetScalar(out, type, bits);
        return true;
    }
    // Char and Decimal.
    bool ReadVariablePrimitive(NrbfPrimitiveType type, NrbfValue& out);
    bool ReadPrimitiveType(NrbfPrimitiveType& out);
    bool ReadMemberType(NrbfBinaryType binary, NrbfMemberType& out);
    bool ReadMemberTypeView(MemberView& member);
    // The metadata of a class record with members (the id was read): a pinned layout.
    bool ParseMetadata(NrbfRecordType type, LayoutPin& out);
    bool ReadObjectId(int32_t& out);
    const std::string* Library(int32_t id) const {
        const uint32_t index = _libraryIds.Find(id);
        return index == kNone ? nullptr : &_libraryNames[index];
    }

    bool ParseLibrary();
    // Parses the object record whose type byte was just read; sets _last to the new object's
    // index. The caller puts the object's value where it belongs.
    bool ParseObject(uint8_t code, int32_t depth, bool inlined);
    bool ParseClass(uint8_t code, int32_t depth, bool inlined);
    bool ParseArray(uint8_t code, int32_t depth);
    bool ParseElements(NrbfArrayNode* node, uint32_t owner, int32_t depth);
    // A value in a member or element slot of object `owner` that is not a raw primitive.
    bool ParseSlot(const NrbfMemberType& type, uint32_t owner, int32_t depth, NrbfValue& slot,
                   bool inArray, int64_t* nullRun);
    // Adds the object under its id; sets _last to its index.
    bool Register(int32_t id, NrbfNode* node, uint8_t tag, LayoutPin metadata = nullptr);
    uint32_t Find(int32_t id) const { return _t.ids.Find(id); }
    bool Resolve();
    bool CheckShape(uint32_t root);
    bool Visit(uint32_t index, int32_t depth);

    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
    NrbfReader::Limits _limits;
    std::string _error;
    int64_t _elementsLeft = 0;
    int64_t _textBytesLeft = 0;
    NrbfArena* _arena = nullptr;

    IdTable _libraryIds;  // library ids to indexes in _libraryNames
    std::vector<std::string> _libraryNames;
    ReaderTables _t;  // the objects, ids, fix-ups and links
    std::vector<Object>& _objects = _t.objects;
    bool _kept = false;  // _t is the thread's kept tables, to give back
    uint32_t _last = kNone;
};

NrbfResult<NrbfValue> NrbfReaderParser::Run() {
    _elementsLeft = _limits.maxElements;
    // Room for as many records as a stream of this size usually has (a record with an id
    // takes at least six bytes; most take more), so that the tables rarely grow; and a first
    // block for the graph of about the size such a stream's records take.
    const size_t expected = std::min<size_t>(_size / 12 + 16, size_t{1} << 20);
    _objects.reserve(expected);
    _t.fixups.reserve(expected / 2);
    _t.links.reserve(expected);
    _t.ids.Reserve(expected);
    _arena = NrbfArena::Create(std::min<size_t>(_size * 6 + 1024, size_t{1} << 18));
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
            std::string_view text;
            if (!ReadObjectId(id) || !ReadString(text, "a string record")) {
                return NrbfFailure{_error};
            }
            NrbfNode* node = NrbfArena::SharedText(text);
            if (node != nullptr) {
                _arena->Hold(node);
            } else {
                node = _arena->NewText(text);
            }
            if (!Register(id, node, NrbfArena::kStringTag)) {
                return NrbfFailure{_error};
            }
            continue;
        }
        if (!ParseObject(code, 0, false)) {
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
    return NrbfArena::Outer(_objects[root].tag, _objects[root].node);
}

bool NrbfReaderParser::ReadString(std::string_view& out, const char* what) {
    // The length is a 7-bit encoded unsigned integer of at most five bytes below 2^31.
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t b = 0;
        if (!ReadByte(b, what)) return false;
        if (shift == 28 && b > 0x07) return Fail(std::string("bad length of ") + what);
        length |= static_cast<uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) break;
    }
    if (length > Left()) return EndsInside(what);
    out = std::string_view(reinterpret_cast<const char*>(_data + _pos), length);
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

bool NrbfReaderParser::ReadVariablePrimitive(NrbfPrimitiveType type, NrbfValue& out) {
    switch (type) {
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
            std::string_view text;
            if (!ReadString(text, "a Decimal")) return false;
            out = NrbfArena::Inner(NrbfArena::kDecimalTag, _arena->NewText(text));
            return true;
        }
        default:
            return Fail("invalid primitive type");
    }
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
            const std::string* library = Library(libraryId);
            if (library == nullptr) return Fail("unknown library id " + std::to_string(libraryId));
            out = NrbfMemberType::Class(std::move(name), *library);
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
    std::string_view name;
    if (!ReadInt32(id, "a library record") || !ReadString(name, "a library name")) return false;
    if (id == 0) return Fail("library id 0");
    if (!_libraryIds.Insert(id, static_cast<uint32_t>(_libraryNames.size()))) {
        return Fail("library id " + std::to_string(id) + " defined twice");
    }
    _libraryNames.emplace_back(name);
    return true;
}

bool NrbfReaderParser::Register(int32_t id, NrbfNode* node, uint8_t tag, LayoutPin metadata) {
    const auto index = static_cast<uint32_t>(_objects.size());
    if (!_t.ids.Insert(id, index))
        return Fail("object id " + std::to_string(id) + " defined twice");
    _last = index;
    _objects.push_back(
        Object{node, metadata, -1, ReaderTables::kNoLink, ReaderTables::kNoLink, tag, false});
    return true;
}

bool NrbfReaderParser::ParseObject(uint8_t code, int32_t depth, bool inlined) {
    if (depth > _limits.maxDepth) {
        return Fail("records nested deeper than " + std::to_string(_limits.maxDepth));
    }
    switch (static_cast<NrbfRecordType>(code)) {
        case NrbfRecordType::ClassWithId:
        case NrbfRecordType::SystemClassWithMembers:
        case NrbfRecordType::ClassWithMembers:
        case NrbfRecordType::SystemClassWithMembersAndTypes:
        case NrbfRecordType::ClassWithMembersAndTypes:
            return ParseClass(code, depth, inlined);
        case NrbfRecordType::BinaryArray:
        case NrbfRecordType::ArraySinglePrimitive:
        case NrbfRecordType::ArraySingleObject:
        case NrbfRecordType::ArraySingleString:
            return ParseArray(code, depth);
        default:
            return false;  // the caller names the record
    }
}

bool NrbfReaderParser::ParseMetadata(NrbfRecordType type, LayoutPin& out) {
    // The record is read into views of the stream first, then made a layout, unless the
    // thread decoded the very same metadata before (same bytes, same library names).
    const size_t start = _pos;
    std::vector<MemberView>& members = _t.members;
    std::string_view className;
    int32_t count = 0;
    if (!ReadString(className, "a class name") || !ReadCount(count, "member count")) return false;
    // Every member name takes at least one byte.
    if (static_cast<size_t>(count) > Left()) return Fail("member count beyond the stream");
    members.assign(static_cast<size_t>(count), MemberView{});
    for (MemberView& member : members) {
        if (!ReadString(member.name, "a member name")) return false;
    }
    const bool typed = type == NrbfRecordType::SystemClassWithMembersAndTypes ||
                       type == NrbfRecordType::ClassWithMembersAndTypes;
    if (typed) {
        if (!Need(static_cast<size_t>(count), "member types")) return false;
        const size_t binaries = _pos;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t b = _data[_pos++];
            if (b > static_cast<uint8_t>(NrbfBinaryType::PrimitiveArray)) {
                return Fail("invalid member type " + std::to_string(b));
            }
        }
        for (size_t i = 0; i < members.size(); ++i) {
            members[i].binary = static_cast<NrbfBinaryType>(_data[binaries + i]);
            if (!ReadMemberTypeView(members[i])) return false;
        }
    }
    const std::string* library = nullptr;
    const bool hasLibrary = type == NrbfRecordType::ClassWithMembers ||
                            type == NrbfRecordType::ClassWithMembersAndTypes;
    if (hasLibrary) {
        int32_t libraryId = 0;
        if (!ReadInt32(libraryId, "a library id")) return false;
        library = Library(libraryId);
        if (library == nullptr) return Fail("unknown library id " + std::to_string(libraryId));
    }

    const std::string_view bytes(reinterpret_cast<const char*>(_data + start), _pos - start);
    std::shared_ptr<const NrbfClass::Layout> layout;
    if (!tMetadataClosed) {
        layout = tMetadata.cache.Find(static_cast<uint8_t>(type), bytes, members, library);
    }
    if (!layout) {
        auto made = std::make_shared<NrbfClass::Layout>();
        made->className = className;
        if (library != nullptr) made->libraryName = *library;
        made->members.reserve(members.size());
        for (const MemberView& member : members) {
            made->members.push_back({std::string(member.name), member.Type()});
        }
        layout = std::move(made);
        if (!tMetadataClosed) {
            tMetadata.cache.Put(static_cast<uint8_t>(type), bytes, members, library, layout);
        }
    }
    out = _arena->Pin(std::move(layout));
    return true;
}

bool NrbfReaderParser::ReadMemberTypeView(MemberView& member) {
    switch (member.binary) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
            return ReadPrimitiveType(member.primitive);
        case NrbfBinaryType::SystemClass:
            return ReadString(member.className, "a class name");
        case NrbfBinaryType::Class: {
            int32_t libraryId = 0;
            if (!ReadString(member.className, "a class name") ||
                !ReadInt32(libraryId, "a library id")) {
                return false;
            }
            member.library = Library(libraryId);
            if (member.library == nullptr) {
                return Fail("unknown library id " + std::to_string(libraryId));
            }
            return true;
        }
        default:
            return true;
    }
}

bool NrbfReaderParser::ParseClass(uint8_t code, int32_t depth, bool inlined) {
    const auto type = static_cast<NrbfRecordType>(code);
    int32_t id = 0;
    if (!ReadObjectId(id)) return false;

    LayoutPin layout = nullptr;
    bool ownMetadata = false;
    if (type == NrbfRecordType::ClassWithId) {
        int32_t metadataId = 0;
        if (!ReadInt32(metadataId, "a class record")) return false;
        // The metadata is that of the earlier class record with this id.
        const uint32_t found = Find(metadataId);
        if (found == kNone || _objects[found].metadata == nullptr) {
            return Fail("class record refers to unknown metadata " + std::to_string(metadataId));
        }
        layout = _objects[found].metadata;
    } else {
        if (!ParseMetadata(type, layout)) return false;
        ownMetadata = true;
    }

    const std::vector<NrbfClass::Member>& members = (*layout)->members;
    const size_t count = members.size();
    // Every member value takes at least one byte.
    if (count > Left()) return Fail("the stream ends inside a class record");
    NrbfClassNode* node = _arena->NewClass(layout, count, inlined);
    if (!Register(id, node, NrbfArena::kClassTag, ownMetadata ? layout : nullptr)) {
        return false;
    }
    const uint32_t self = _last;

    NrbfValue* slots = NrbfArena::Slots(node);
    for (size_t i = 0; i < count; ++i) {
        const NrbfMemberType& memberType = members[i].type;
        if (memberType.IsPrimitive()) {
            if (!ReadPrimitive(memberType.PrimitiveType(), slots[i])) return false;
        } else if (!ParseSlot(memberType, self, depth, slots[i], false, nullptr)) {
            return false;
        }
    }
    _last = self;
    return true;
}

bool NrbfReaderParser::ParseArray(uint8_t code, int32_t depth) {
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

    NrbfArrayNode* node = _arena->NewArray(std::move(element), static_cast<size_t>(length));
    if (!Register(id, node, NrbfArena::kArrayTag)) return false;
    const uint32_t self = _last;
    if (!ParseElements(node, self, depth)) return false;
    _last = self;
    return true;
}

bool NrbfReaderParser::ParseElements(NrbfArrayNode* node, uint32_t owner, int32_t depth) {
    NrbfValue* slots = NrbfArena::Slots(node);
    const size_t size = node->array.Size();
    const NrbfMemberType& element = node->array.ElementType();
    if (element.IsPrimitive()) {
        for (size_t i = 0; i < size; ++i) {
            if (!ReadPrimitive(element.PrimitiveType(), slots[i])) return false;
        }
        return true;
    }
    size_t i = 0;
    while (i < size) {
        int64_t nulls = 0;
        if (!ParseSlot(element, owner, depth, slots[i], true, &nulls)) return false;
        if (nulls == 0) {
            ++i;
            continue;
        }
        if (nulls > static_cast<int64_t>(size - i)) {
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
            _t.fixups.push_back(Fixup{&slot, &type, target, owner, start});
            return true;
        }
        case NrbfRecordType::BinaryObjectString: {
            int32_t id = 0;
            std::string_view text;
            if (!ReadObjectId(id) || !ReadString(text, "a string record")) return false;
            // Text is accepted by the member types that accept a string value.
            const NrbfBinaryType binary = type.Binary();
            if (binary != NrbfBinaryType::String && binary != NrbfBinaryType::Object) {
                return mismatch("text");
            }
            // The slot keeps a shared text; any other text is a node of the block.
            NrbfNode* node = NrbfArena::SharedText(text);
            if (node == nullptr) node = _arena->NewText(text);
            _arena->LinkTaken(_objects[owner].node, slot, NrbfArena::kStringTag, node);
            return Register(id, node, NrbfArena::kStringTag);
        }
        case NrbfRecordType::MemberPrimitiveTyped: {
            NrbfPrimitiveType primitive{};
            if (!ReadPrimitiveType(primitive) || !ReadPrimitive(primitive, slot)) return false;
            if (!type.Accepts(slot)) return mismatch("a primitive");
            return true;
        }
        default: {
            if (!ParseObject(code, depth + 1, true)) {
                if (_error.empty()) FailAt(start, std::string("unexpected ") + RecordName(code));
                return false;
            }
            const Object& object = _objects[_last];
            slot = NrbfArena::Inner(object.tag, object.node);
            if (!type.Accepts(slot)) return mismatch(slot.IsArray() ? "an array" : "a class");
            _t.AddLink(owner, _last);
            return true;
        }
    }
}

bool NrbfReaderParser::Resolve() {
    for (const Fixup& fixup : _t.fixups) {
        const uint32_t target = Find(fixup.target);
        if (target == kNone) {
            return FailAt(fixup.offset, "reference to object " + std::to_string(fixup.target) +
                                            " that is not in the stream");
        }
        Object& object = _objects[target];
        NrbfValue& slot = *fixup.slot;
        _arena->Link(_objects[fixup.owner].node, slot, object.tag, object.node);
        if (!fixup.type->Accepts(slot)) {
            return FailAt(fixup.offset, "reference to object " + std::to_string(fixup.target) +
                                            " of another kind where " + fixup.type->Describe() +
                                            " is declared");
        }
        if (object.tag == NrbfArena::kStringTag) {
            // Each reference to text stands for a copy of it: count them against the limit.
            const auto& text = static_cast<NrbfTextNode*>(object.node)->text;
            _textBytesLeft -= static_cast<int64_t>(text.size());
            if (_textBytesLeft < 0) {
                return FailAt(fixup.offset, "references to text beyond the limit of " +
                                                std::to_string(_limits.maxTextBytes) + " bytes");
            }
        } else {
            // A record that is referred to is one shared object, even if it stands inline
            // somewhere: it is not a value type, so a writer writes it once.
            if (object.tag == NrbfArena::kClassTag) {
                static_cast<NrbfClassNode*>(object.node)->cls.SetValueType(false);
            }
            _t.AddLink(fixup.owner, target);
        }
    }
    return true;
}

bool NrbfReaderParser::CheckShape(uint32_t root) {
    // When every link leads to a later object (as writers lay records out: a record before
    // the ones it refers to, an inline record after its owner) there is no cycle, and the
    // heights come from one pass from the last object to the first. If no chain is too deep
    // either, the search below would find nothing; otherwise it runs, for its exact result.
    if (!_t.backward) {
        int32_t highest = 0;
        for (size_t i = _objects.size(); i-- > 0;) {
            Object& object = _objects[i];
            if (!object.IsClassOrArray()) continue;
            int32_t height = 0;
            for (uint32_t k = object.firstLink; k != ReaderTables::kNoLink; k = _t.links[k].next) {
                height = std::max(height, _objects[_t.links[k].target].height + 1);
            }
            object.height = height;
            highest = std::max(highest, height);
        }
        if (highest <= _limits.maxDepth) return true;
        for (Object& object : _objects) object.height = -1;
    }
    // Every object, reachable or not, so that no cycle is left anywhere.
    for (uint32_t i = 0; i < _objects.size(); ++i) {
        if (_objects[i].IsClassOrArray() && !Visit(i, 0)) return false;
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
    for (uint32_t k = object.firstLink; k != ReaderTables::kNoLink; k = _t.links[k].next) {
        const uint32_t child = _t.links[k].target;
        if (!Visit(child, depth + 1)) return false;
        height = std::max(height, _objects[child].height + 1);
    }
    _objects[index].visiting = false;
    _objects[index].height = height;
    return true;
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
