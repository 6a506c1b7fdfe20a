#include "platform/nrbf/NrbfWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"

namespace {

// An object to write after the current record; the graph outlives the write.
struct Pending {
    const NrbfClass* cls = nullptr;
    const NrbfArray* array = nullptr;
    int32_t id = 0;
};

// Class metadata written so far.
struct Metadata {
    int32_t id = 0;
    const NrbfClass::Layout* layout = nullptr;
    bool superseded = false;  // a later record of the same class had other members
};

// Addresses to numbers: open addressing on the address, a power of two long and at most half
// full. Cleared in place, so that a kept table costs nothing to start again.
class AddressTable {
public:
    static constexpr int32_t kNone = INT32_MIN;

    int32_t Find(const void* key) const {
        if (_slots.empty()) return kNone;
        const auto& slot = _slots[SlotOf(key)];
        return slot.first == key ? slot.second : kNone;
    }
    // The number of `key`; `value` for a key not met before, when isNew is set.
    int32_t Insert(const void* key, int32_t value, bool& isNew) {
        if (2 * (_count + 1) > _slots.size()) Grow();
        auto& slot = _slots[SlotOf(key)];
        isNew = slot.first == nullptr;
        if (isNew) {
            slot = {key, value};
            ++_count;
        }
        return slot.second;
    }
    void Set(const void* key, int32_t value) {
        bool isNew = false;
        Insert(key, value, isNew);
        _slots[SlotOf(key)].second = value;
    }
    void Clear() {
        if (_count > 0) std::fill(_slots.begin(), _slots.end(), Entry{nullptr, 0});
        _count = 0;
    }
    size_t Bytes() const { return _slots.capacity() * sizeof(Entry); }

private:
    using Entry = std::pair<const void*, int32_t>;

    size_t SlotOf(const void* key) const {
        const size_t mask = _slots.size() - 1;
        size_t i = ((reinterpret_cast<uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
        while (_slots[i].first != nullptr && _slots[i].first != key) i = (i + 1) & mask;
        return i;
    }
    void Grow() {
        std::vector<Entry> old = std::move(_slots);
        _slots.assign(std::max<size_t>(64, old.size() * 2), Entry{nullptr, 0});
        for (const Entry& entry : old) {
            if (entry.first != nullptr) _slots[SlotOf(entry.first)] = entry;
        }
    }

    std::vector<Entry> _slots;
    size_t _count = 0;
};

// The tables of one write, kept by the thread for its next write (a game writes a save after
// the other; tables of some kilobytes are slow to get from the heap each time). Tables grown
// past kMaxKept bytes are dropped, so that one large graph does not pin them.
struct WriterTables {
    static constexpr size_t kMaxKept = size_t{1} << 20;

    size_t lastSize = 0;     // of the thread's last stream, to size the next one's output
    AddressTable objectIds;  // the reference objects met so far, to their ids
    AddressTable layouts;    // class layouts to their metadata in `metadata`
    std::vector<Metadata> metadata;
    // The libraries written, by name; the names belong to the graph.
    std::vector<std::pair<const std::string*, int32_t>> libraries;
    std::vector<Pending> queue;

    size_t Bytes() const {
        return objectIds.Bytes() + layouts.Bytes() + metadata.capacity() * sizeof(Metadata) +
               libraries.capacity() * sizeof(libraries[0]) + queue.capacity() * sizeof(Pending);
    }
    void Clear() {
        objectIds.Clear();
        layouts.Clear();
        metadata.clear();
        libraries.clear();
        queue.clear();
    }
};

thread_local bool tTablesClosed = false;  // trivially destructible: valid to the thread's end
struct KeptTables {
    WriterTables tables;
    bool taken = false;
    ~KeptTables() { tTablesClosed = true; }
};
thread_local KeptTables tKept;

// One write: the output, the id counter and the tables of what was written already.
//
// Ids follow the platform serializer: one counter, starting at 1, that every object, every
// text, every library and every value-type record draws from, in the order they are met. A
// reference object gets its id when it is first referred to. Meeting a known object again
// still draws a number from the counter (the serializer asks its id generator each time),
// unless it is the very object asked for last, which the serializer answers from a one-entry
// cache without drawing. A value-type record takes the counter's next number, negated, and
// leaves that cache alone.
class Emitter {
public:
    Emitter() {
        if (!tTablesClosed && !tKept.taken) {
            _t = std::move(tKept.tables);
            tKept.taken = true;
            _kept = true;
        }
    }
    ~Emitter() {
        if (_kept && !tTablesClosed) {
            tKept.taken = false;
            if (_t.Bytes() <= WriterTables::kMaxKept) {
                _t.Clear();
                tKept.tables = std::move(_t);
            }
        }
    }
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    NrbfResult<std::vector<uint8_t>> Run(const NrbfValue& root);

private:
    bool Fail(std::string message) {
        if (_error.empty()) _error = std::move(message);
        return false;
    }
    int32_t TakeId() { return _nextId++; }
    // An id for a new text or library record, which is a new object to the id generator.
    int32_t TakeFreshId() {
        _previous = nullptr;
        return TakeId();
    }
    int32_t ReferenceId(const NrbfValue& value);
    // The metadata record of an earlier class of the same layout, or null.
    const Metadata* FindMetadata(const NrbfClass::Layout& layout);
    int32_t LibraryId(const std::string& name);
    int32_t KnownLibraryId(const std::string& name) const;

    bool WriteObject(const Pending& object);
    bool WriteClass(const NrbfClass& cls, int32_t id, int32_t depth);
    // The record that starts a class: its metadata, or a reference to earlier metadata.
    bool WriteClassHead(const NrbfClass::Layout& layout, int32_t id);
    // Notes the metadata written for a layout.
    void Remember(const NrbfClass::Layout& layout, int32_t metadata) {
        _t.layouts.Set(&layout, metadata);
        if (_recent[1].first == &layout) std::swap(_recent[0], _recent[1]);
        if (_recent[0].first != &layout) _recent[1] = _recent[0];
        _recent[0] = {&layout, metadata};
    }
    bool WriteArray(const NrbfArray& array, int32_t id);
    bool WriteSlot(const NrbfMemberType& type, const NrbfValue& value, int32_t depth);
    bool WriteElements(const NrbfArray& array, int32_t depth);
    void WriteNullRun(int64_t count);
    void WriteTypeInfo(const NrbfMemberType& type);
    bool WriteTypeExtra(const NrbfMemberType& type);
    bool WritePrimitive(const NrbfValue& value) {
        const std::optional<NrbfPrimitiveType> type = value.Primitive();
        if (!type) return NotAPrimitive();
        switch (NrbfFixedSize(*type)) {
            case 1:
                Byte(*static_cast<const uint8_t*>(value.ScalarBytes()));
                return true;
            case 2:
                std::memcpy(Room(2), value.ScalarBytes(), 2);
                return true;
            case 4:
                std::memcpy(Room(4), value.ScalarBytes(), 4);
                return true;
            case 8:
                std::memcpy(Room(8), value.ScalarBytes(), 8);
                return true;
            default:
                return WriteVariablePrimitive(value, *type);
        }
    }
    // Char and Decimal.
    bool WriteVariablePrimitive(const NrbfValue& value, NrbfPrimitiveType type);
    [[gnu::noinline]] bool NotAPrimitive() {
        return Fail("a primitive member holds a value that is not a primitive");
    }

    // The stream is written straight into the vector that is returned (copying it out of a
    // buffer of our own cost more than writing it): the vector is made about as long as the
    // thread's last stream, grows by doubling, and is cut to the _size bytes written.
    uint8_t* Room(size_t size) {
        if (_out.size() - _size < size) Grow(size);
        uint8_t* at = _out.data() + _size;
        _size += size;
        return at;
    }
    [[gnu::noinline]] void Grow(size_t size) {
        _out.resize(std::max(_out.size() * 2, _size + size));
    }
    void Byte(uint8_t b) { *Room(1) = b; }
    void Int32(int32_t v) { Raw(&v, 4); }
    void Raw(const void* data, size_t size) {
        // Little-endian on every platform the game runs on.
        if (size > 0) std::memcpy(Room(size), data, size);
    }
    bool String(const std::string& text);
    bool Count(size_t count, const char* what);

    WriterTables _t;
    bool _kept = false;  // _t is the thread's kept tables, to give back
    std::vector<uint8_t> _out;
    size_t _size = 0;
    size_t _queueHead = 0;  // the next one of _t.queue to write
    int32_t _nextId = 1;
    const void* _previous = nullptr;  // the object asked for last, and its id
    int32_t _previousId = 0;
    // The layouts met last and their metadata, as in _t.layouts.
    std::pair<const NrbfClass::Layout*, int32_t> _recent[2] = {{nullptr, 0}, {nullptr, 0}};
    std::string _error;
};

NrbfResult<std::vector<uint8_t>> Emitter::Run(const NrbfValue& root) {
    if (!root.IsClass() && !root.IsArray() && !root.IsString()) {
        return NrbfFailure{"the root of a record graph must be a class, an array or text"};
    }
    const size_t expected = std::min(_t.lastSize, WriterTables::kMaxKept);
    _out.resize(std::max<size_t>(1024, expected + expected / 8 + 64));
    Byte(static_cast<uint8_t>(NrbfRecordType::SerializedStreamHeader));
    Int32(1);   // root id
    Int32(-1);  // header id
    Int32(1);   // major version
    Int32(0);   // minor version

    bool ok = true;
    if (const std::string* text = root.AsString()) {
        Byte(static_cast<uint8_t>(NrbfRecordType::BinaryObjectString));
        Int32(TakeFreshId());
        ok = String(*text);
    } else {
        const Pending first{root.AsClass(), root.AsArray(), TakeId()};
        const void* identity = first.cls != nullptr ? static_cast<const void*>(first.cls)
                                                    : static_cast<const void*>(first.array);
        bool isNew = false;
        _t.objectIds.Insert(identity, first.id, isNew);
        _previous = identity;
        _previousId = first.id;
        ok = WriteObject(first);
    }
    while (ok && _queueHead < _t.queue.size()) {
        const Pending next = _t.queue[_queueHead++];
        ok = WriteObject(next);
    }
    if (!ok) return NrbfFailure{_error};
    Byte(static_cast<uint8_t>(NrbfRecordType::MessageEnd));
    _out.resize(_size);
    _t.lastSize = _size;
    return std::move(_out);
}

int32_t Emitter::ReferenceId(const NrbfValue& value) {
    const Pending object{value.AsClass(), value.AsArray(), 0};
    const void* identity = object.cls != nullptr ? static_cast<const void*>(object.cls)
                                                 : static_cast<const void*>(object.array);
    if (identity == _previous) return _previousId;
    const int32_t drawn = TakeId();
    bool isNew = false;
    const int32_t id = _t.objectIds.Insert(identity, drawn, isNew);
    if (isNew) _t.queue.push_back(Pending{object.cls, object.array, drawn});
    _previous = identity;
    _previousId = id;
    return id;
}

int32_t Emitter::LibraryId(const std::string& name) {
    if (name.empty()) return 0;
    const int32_t known = KnownLibraryId(name);
    if (known != 0) return known;
    const int32_t id = TakeFreshId();
    _t.libraries.emplace_back(&name, id);
    Byte(static_cast<uint8_t>(NrbfRecordType::BinaryLibrary));
    Int32(id);
    String(name);
    return id;
}

int32_t Emitter::KnownLibraryId(const std::string& name) const {
    for (const auto& [libraryName, id] : _t.libraries) {
        if (libraryName == &name || *libraryName == name) return id;
    }
    return 0;
}

bool Emitter::WriteObject(const Pending& object) {
    if (object.cls != nullptr) return WriteClass(*object.cls, object.id, 0);
    return WriteArray(*object.array, object.id);
}

const Metadata* Emitter::FindMetadata(const NrbfClass::Layout& layout) {
    // Only the latest metadata of a class name may be used again (older ones are superseded).
    for (const Metadata& entry : _t.metadata) {
        if (entry.superseded) continue;
        if (entry.layout == &layout) return &entry;
        const NrbfClass::Layout& seen = *entry.layout;
        if (seen.className != layout.className || seen.libraryName != layout.libraryName) continue;
        return seen.members == layout.members ? &entry : nullptr;
    }
    return nullptr;
}

bool Emitter::WriteClassHead(const NrbfClass::Layout& layout, int32_t id) {
    // A layout met before, whose metadata still stands, refers to it: its libraries were
    // written with it. (Only the latest metadata of a class name stands.)
    // The two layouts met last are looked at first: records of a class mostly come in runs.
    int32_t cached = AddressTable::kNone;
    if (_recent[0].first == &layout) {
        cached = _recent[0].second;
    } else if (_recent[1].first == &layout) {
        cached = _recent[1].second;
        std::swap(_recent[0], _recent[1]);
    } else {
        cached = _t.layouts.Find(&layout);
        if (cached != AddressTable::kNone) {
            _recent[1] = _recent[0];
            _recent[0] = {&layout, cached};
        }
    }
    if (cached != AddressTable::kNone && !_t.metadata[static_cast<size_t>(cached)].superseded) {
        uint8_t* at = Room(9);
        at[0] = static_cast<uint8_t>(NrbfRecordType::ClassWithId);
        std::memcpy(at + 1, &id, 4);
        std::memcpy(at + 5, &_t.metadata[static_cast<size_t>(cached)].id, 4);
        return true;
    }
    if (!Count(layout.members.size(), "members")) return false;

    // Library records come first: the class's own, then those of its members' classes.
    const int32_t libraryId = LibraryId(layout.libraryName);
    for (const NrbfClass::Member& member : layout.members) {
        if (member.type.Binary() == NrbfBinaryType::Class) LibraryId(member.type.LibraryName());
    }

    if (const Metadata* seen = FindMetadata(layout)) {
        Byte(static_cast<uint8_t>(NrbfRecordType::ClassWithId));
        Int32(id);
        Int32(seen->id);
        Remember(layout, static_cast<int32_t>(seen - _t.metadata.data()));
        return true;
    }
    const bool system = layout.libraryName.empty();
    Byte(static_cast<uint8_t>(system ? NrbfRecordType::SystemClassWithMembersAndTypes
                                     : NrbfRecordType::ClassWithMembersAndTypes));
    Int32(id);
    if (!String(layout.className)) return false;
    Int32(static_cast<int32_t>(layout.members.size()));
    for (const NrbfClass::Member& member : layout.members) {
        if (!String(member.name)) return false;
    }
    for (const NrbfClass::Member& member : layout.members) WriteTypeInfo(member.type);
    for (const NrbfClass::Member& member : layout.members) {
        if (!WriteTypeExtra(member.type)) return false;
    }
    if (!system) Int32(libraryId);
    for (Metadata& earlier : _t.metadata) {
        if (earlier.layout->className == layout.className &&
            earlier.layout->libraryName == layout.libraryName) {
            earlier.superseded = true;
        }
    }
    Remember(layout, static_cast<int32_t>(_t.metadata.size()));
    _t.metadata.push_back(Metadata{id, &layout});
    return true;
}

bool Emitter::WriteClass(const NrbfClass& cls, int32_t id, int32_t depth) {
    const NrbfClass::Layout& layout = cls.ClassLayout();
    if (!WriteClassHead(layout, id)) return false;

    const NrbfValue* values = cls.Values().data();
    for (size_t i = 0; i < layout.members.size(); ++i) {
        const NrbfClass::Member& member = layout.members[i];
        const NrbfValue& value = values[i];
        if (member.type.IsPrimitive() && value.Primitive() == member.type.PrimitiveType()) {
            if (!WritePrimitive(value)) return false;
            continue;
        }
        if (!member.type.Accepts(value)) {
            return Fail("the member " + member.name + " of " + layout.className + " is declared " +
                        member.type.Describe() + " but holds a value of another kind");
        }
        if (!WriteSlot(member.type, value, depth)) return false;
    }
    return true;
}

bool Emitter::WriteArray(const NrbfArray& array, int32_t id) {
    const NrbfMemberType& element = array.ElementType();
    if (!Count(array.Size(), "array elements")) return false;
    const auto length = static_cast<int32_t>(array.Size());
    if (element.Binary() == NrbfBinaryType::Class) LibraryId(element.LibraryName());

    switch (element.Binary()) {
        case NrbfBinaryType::Primitive:
            Byte(static_cast<uint8_t>(NrbfRecordType::ArraySinglePrimitive));
            Int32(id);
            Int32(length);
            Byte(static_cast<uint8_t>(element.PrimitiveType()));
            for (const NrbfValue& value : array.Elements()) {
                if (!element.Accepts(value)) {
                    return Fail("an array of " + element.Describe() +
                                " holds a value of another kind");
                }
                if (!WritePrimitive(value)) return false;
            }
            return true;
        case NrbfBinaryType::String:
            Byte(static_cast<uint8_t>(NrbfRecordType::ArraySingleString));
            Int32(id);
            Int32(length);
            return WriteElements(array, 0);
        case NrbfBinaryType::Object:
            Byte(static_cast<uint8_t>(NrbfRecordType::ArraySingleObject));
            Int32(id);
            Int32(length);
            return WriteElements(array, 0);
        default:
            Byte(static_cast<uint8_t>(NrbfRecordType::BinaryArray));
            Int32(id);
            Byte(element.IsArray() ? 1 : 0);  // jagged for arrays of arrays, else single
            Int32(1);                         // rank
            Int32(length);
            WriteTypeInfo(element);
            if (!WriteTypeExtra(element)) return false;
            return WriteElements(array, 0);
    }
}

bool Emitter::WriteElements(const NrbfArray& array, int32_t depth) {
    const NrbfMemberType& element = array.ElementType();
    int64_t nulls = 0;
    for (const NrbfValue& value : array.Elements()) {
        if (value.IsNull()) {
            ++nulls;
            continue;
        }
        WriteNullRun(nulls);
        nulls = 0;
        if (!element.Accepts(value)) {
            return Fail("an array of " + element.Describe() + " holds a value of another kind");
        }
        if (!WriteSlot(element, value, depth)) return false;
    }
    WriteNullRun(nulls);
    return true;
}

void Emitter::WriteNullRun(int64_t count) {
    if (count == 0) return;
    if (count == 1) {
        Byte(static_cast<uint8_t>(NrbfRecordType::ObjectNull));
    } else if (count < 256) {
        Byte(static_cast<uint8_t>(NrbfRecordType::ObjectNullMultiple256));
        Byte(static_cast<uint8_t>(count));
    } else {
        Byte(static_cast<uint8_t>(NrbfRecordType::ObjectNullMultiple));
        Int32(static_cast<int32_t>(count));
    }
}

bool Emitter::WriteSlot(const NrbfMemberType& type, const NrbfValue& value, int32_t depth) {
    if (type.IsPrimitive()) return WritePrimitive(value);
    if (value.IsNull()) {
        Byte(static_cast<uint8_t>(NrbfRecordType::ObjectNull));
        return true;
    }
    if (const std::string* text = value.AsString()) {
        Byte(static_cast<uint8_t>(NrbfRecordType::BinaryObjectString));
        Int32(TakeFreshId());
        return String(*text);
    }
    if (auto primitive = value.Primitive()) {
        Byte(static_cast<uint8_t>(NrbfRecordType::MemberPrimitiveTyped));
        Byte(static_cast<uint8_t>(*primitive));
        return WritePrimitive(value);
    }
    if (const NrbfClass* cls = value.AsClass(); cls != nullptr && cls->IsValueType()) {
        if (depth >= NrbfWriter::kMaxDepth) {
            return Fail("value types nest deeper than " + std::to_string(NrbfWriter::kMaxDepth));
        }
        return WriteClass(*cls, -TakeId(), depth + 1);
    }
    Byte(static_cast<uint8_t>(NrbfRecordType::MemberReference));
    Int32(ReferenceId(value));
    return true;
}

void Emitter::WriteTypeInfo(const NrbfMemberType& type) {
    Byte(static_cast<uint8_t>(type.Binary()));
}

bool Emitter::WriteTypeExtra(const NrbfMemberType& type) {
    switch (type.Binary()) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
            Byte(static_cast<uint8_t>(type.PrimitiveType()));
            return true;
        case NrbfBinaryType::SystemClass:
            return String(type.ClassName());
        case NrbfBinaryType::Class:
            if (!String(type.ClassName())) return false;
            Int32(KnownLibraryId(type.LibraryName()));
            return true;
        default:
            return true;
    }
}

bool Emitter::WriteVariablePrimitive(const NrbfValue& value, NrbfPrimitiveType type) {
    switch (type) {
        case NrbfPrimitiveType::Decimal:
            return String(*value.AsDecimal());
        case NrbfPrimitiveType::Char: {
            const auto c = static_cast<uint32_t>(*value.AsChar());
            if (c < 0x80) {
                Byte(static_cast<uint8_t>(c));
            } else if (c < 0x800) {
                Byte(static_cast<uint8_t>(0xC0 | (c >> 6)));
                Byte(static_cast<uint8_t>(0x80 | (c & 0x3F)));
            } else if (c < 0x10000) {
                Byte(static_cast<uint8_t>(0xE0 | (c >> 12)));
                Byte(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                Byte(static_cast<uint8_t>(0x80 | (c & 0x3F)));
            } else if (c < 0x110000) {
                Byte(static_cast<uint8_t>(0xF0 | (c >> 18)));
                Byte(static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F)));
                Byte(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                Byte(static_cast<uint8_t>(0x80 | (c & 0x3F)));
            } else {
                return Fail("a Char beyond the Unicode range");
            }
            return true;
        }
        default:
            return Fail("a primitive of an unknown type");
    }
}

bool Emitter::String(const std::string& text) {
    if (!Count(text.size(), "bytes of text")) return false;
    // The length as a 7-bit encoded number of at most five bytes, then the bytes.
    uint8_t* at = Room(5 + text.size());
    auto length = static_cast<uint32_t>(text.size());
    size_t used = 0;
    while (length >= 0x80) {
        at[used++] = static_cast<uint8_t>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    at[used++] = static_cast<uint8_t>(length);
    if (!text.empty()) std::memcpy(at + used, text.data(), text.size());
    _size -= 5 - used;  // the unused room of the length
    return true;
}

bool Emitter::Count(size_t count, const char* what) {
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return Fail(std::string("more ") + what + " than the format can count");
    }
    return true;
}

}  // namespace

NrbfResult<std::vector<uint8_t>> NrbfWriter::Write(const NrbfValue& root) {
    try {
        return Emitter().Run(root);
    } catch (const std::bad_alloc&) {
        return NrbfFailure{"out of memory while writing a record graph"};
    }
}
