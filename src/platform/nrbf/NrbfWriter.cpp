#include "platform/nrbf/NrbfWriter.h"

#include <bit>
#include <cstring>
#include <deque>
#include <limits>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"

namespace {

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
    NrbfResult<std::vector<uint8_t>> Run(const NrbfValue& root);

  private:
    struct Pending {
        NrbfValue value;
        int32_t id = 0;
    };
    struct Metadata {
        int32_t id = 0;
        std::shared_ptr<const NrbfClass::Layout> layout;
    };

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
    int32_t ReferenceId(const NrbfValue& value, const void* identity);
    int32_t LibraryId(const std::string& name);
    int32_t KnownLibraryId(const std::string& name) const;

    bool WriteObject(const NrbfValue& value, int32_t id);
    bool WriteClass(const NrbfClass& cls, int32_t id, int32_t depth);
    bool WriteArray(const NrbfArray& array, int32_t id);
    bool WriteSlot(const NrbfMemberType& type, const NrbfValue& value, int32_t depth);
    bool WriteElements(const NrbfArray& array, int32_t depth);
    void WriteNullRun(int64_t count);
    void WriteTypeInfo(const NrbfMemberType& type);
    bool WriteTypeExtra(const NrbfMemberType& type);
    bool WritePrimitive(const NrbfValue& value);

    void Byte(uint8_t b) { _out.push_back(b); }
    void Int32(int32_t v) { Raw(&v, 4); }
    void Raw(const void* data, size_t size) {
        // Little-endian on every platform the game runs on.
        const auto* bytes = static_cast<const uint8_t*>(data);
        _out.insert(_out.end(), bytes, bytes + size);
    }
    bool String(const std::string& text);
    bool Count(size_t count, const char* what);

    std::vector<uint8_t> _out;
    int32_t _nextId = 1;
    const void* _previous = nullptr;  // the object asked for last, and its id
    int32_t _previousId = 0;
    std::unordered_map<const void*, int32_t> _objectIds;
    std::vector<std::pair<std::string, int32_t>> _libraries;
    std::unordered_map<std::string, Metadata> _metadata;
    std::deque<Pending> _queue;
    std::string _error;
};

NrbfResult<std::vector<uint8_t>> Emitter::Run(const NrbfValue& root) {
    if (!root.IsClass() && !root.IsArray() && !root.IsString()) {
        return NrbfFailure{"the root of a record graph must be a class, an array or text"};
    }
    _out.reserve(4096);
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
        const void* identity = root.IsClass() ? static_cast<const void*>(root.AsClass())
                                              : static_cast<const void*>(root.AsArray());
        const int32_t id = TakeId();
        _objectIds.emplace(identity, id);
        _previous = identity;
        _previousId = id;
        ok = WriteObject(root, id);
    }
    while (ok && !_queue.empty()) {
        Pending next = std::move(_queue.front());
        _queue.pop_front();
        ok = WriteObject(next.value, next.id);
    }
    if (!ok) return NrbfFailure{_error};
    Byte(static_cast<uint8_t>(NrbfRecordType::MessageEnd));
    return std::move(_out);
}

int32_t Emitter::ReferenceId(const NrbfValue& value, const void* identity) {
    if (identity == _previous) return _previousId;
    const int32_t drawn = TakeId();
    auto [it, isNew] = _objectIds.emplace(identity, drawn);
    if (isNew) _queue.push_back(Pending{value, drawn});
    _previous = identity;
    _previousId = it->second;
    return it->second;
}

int32_t Emitter::LibraryId(const std::string& name) {
    if (name.empty()) return 0;
    const int32_t known = KnownLibraryId(name);
    if (known != 0) return known;
    const int32_t id = TakeFreshId();
    _libraries.emplace_back(name, id);
    Byte(static_cast<uint8_t>(NrbfRecordType::BinaryLibrary));
    Int32(id);
    String(name);
    return id;
}

int32_t Emitter::KnownLibraryId(const std::string& name) const {
    for (const auto& [libraryName, id] : _libraries) {
        if (libraryName == name) return id;
    }
    return 0;
}

bool Emitter::WriteObject(const NrbfValue& value, int32_t id) {
    if (const NrbfClass* cls = value.AsClass()) return WriteClass(*cls, id, 0);
    if (const NrbfArray* array = value.AsArray()) return WriteArray(*array, id);
    return Fail("only classes and arrays are written as objects");
}

bool Emitter::WriteClass(const NrbfClass& cls, int32_t id, int32_t depth) {
    const NrbfClass::Layout& layout = *cls.SharedLayout();
    if (!Count(layout.members.size(), "members")) return false;

    // Library records come first: the class's own, then those of its members' classes.
    const int32_t libraryId = LibraryId(layout.libraryName);
    for (const NrbfClass::Member& member : layout.members) {
        if (member.type.Binary() == NrbfBinaryType::Class) LibraryId(member.type.LibraryName());
    }

    std::string key = layout.className;
    key += '\n';
    key += layout.libraryName;
    auto seen = _metadata.find(key);
    if (seen != _metadata.end() &&
        (seen->second.layout == cls.SharedLayout() || *seen->second.layout == layout)) {
        Byte(static_cast<uint8_t>(NrbfRecordType::ClassWithId));
        Int32(id);
        Int32(seen->second.id);
    } else {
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
        _metadata[key] = Metadata{id, cls.SharedLayout()};
    }

    for (size_t i = 0; i < layout.members.size(); ++i) {
        const NrbfClass::Member& member = layout.members[i];
        const NrbfValue& value = cls.MemberValue(i);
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
    const void* identity = value.IsClass() ? static_cast<const void*>(value.AsClass())
                                           : static_cast<const void*>(value.AsArray());
    Byte(static_cast<uint8_t>(NrbfRecordType::MemberReference));
    Int32(ReferenceId(value, identity));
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

bool Emitter::WritePrimitive(const NrbfValue& value) {
    return std::visit(
        [this](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                Byte(v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, char32_t>) {
                const auto c = static_cast<uint32_t>(v);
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
            } else if constexpr (std::is_same_v<T, NrbfDecimal>) {
                return String(v.text);
            } else if constexpr (std::is_same_v<T, NrbfTimeSpan>) {
                Raw(&v.ticks, 8);
            } else if constexpr (std::is_same_v<T, NrbfDateTime>) {
                Raw(&v.raw, 8);
            } else if constexpr (std::is_arithmetic_v<T>) {
                Raw(&v, sizeof(T));
            } else {
                return Fail("a primitive member holds a value that is not a primitive");
            }
            return true;
        },
        value.Raw());
}

bool Emitter::String(const std::string& text) {
    if (!Count(text.size(), "bytes of text")) return false;
    auto length = static_cast<uint32_t>(text.size());
    while (length >= 0x80) {
        Byte(static_cast<uint8_t>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    Byte(static_cast<uint8_t>(length));
    Raw(text.data(), text.size());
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
