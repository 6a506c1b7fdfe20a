/*
 * Turns a value graph into one stream: a header, the root's record, the records of the objects it
 * leads to, and an end record. Classes and arrays met by reference are queued under an id, and Run
 * empties the queue first in, first out, so a long chain of references doesn't deepen the call
 * stack; value types recurse, since they stand inline. Ids, libraries and class metadata are
 * remembered across records, so later ones can refer to what was written. A failing helper stores
 * a message through Fail and returns false, which ends the run.
 */
#include "platform/nrbf/NrbfWriter.h"

#include <cstring>
#include <limits>
#include <new>

#include "platform/nrbf/NrbfArray.h"

// A new writer for each call keeps ids and metadata from carrying over between streams.
NrbfResult<std::vector<uint8_t>> NrbfWriter::Write(const NrbfValue& root) {
    try {
        return NrbfWriter().Run(root);
    } catch (const std::bad_alloc&) {
        return NrbfFailure{"out of memory while writing a record graph"};
    }
}

NrbfResult<std::vector<uint8_t>> NrbfWriter::Run(const NrbfValue& root) {
    // The header names the root by id, and the records for null and bare primitives have none.
    if (!root.IsClass() && !root.IsArray() && !root.IsString()) {
        return NrbfFailure{"the root of a record graph must be a class, an array or text"};
    }
    _out.reserve(16384);  // room for a saved game (some 9 KiB)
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
        // The header has already named the root as 1, so the root must take its id before any
        // library does.
        const Pending first{root.AsClass(), root.AsArray(), TakeId()};
        _previous = first.cls != nullptr ? static_cast<const void*>(first.cls) : first.array;
        _previousId = first.id;
        _objectIds.emplace(_previous, first.id);
        ok = WriteObject(first);
    }
    while (ok && !_queue.empty()) {
        const Pending next = _queue.front();
        _queue.pop_front();
        ok = WriteObject(next);
    }
    if (!ok) return NrbfFailure{_error};
    Byte(static_cast<uint8_t>(NrbfRecordType::MessageEnd));
    return std::move(_out);
}

bool NrbfWriter::Fail(std::string message) {
    if (_error.empty()) _error = std::move(message);
    return false;
}

// Objects are told apart by address, not content: two equal arrays at different addresses become
// two records. The first mention queues the object; later ones just get its id. The value must be
// a class or an array.
int32_t NrbfWriter::ReferenceId(const NrbfValue& value) {
    const Pending object{value.AsClass(), value.AsArray(), 0};
    const void* identity = object.cls != nullptr ? static_cast<const void*>(object.cls)
                                                 : static_cast<const void*>(object.array);
    // For references A, A, B, A in a row, the second A returns here without drawing an id, while
    // the last draws one that goes unused and returns A's first.
    if (identity == _previous) return _previousId;
    const int32_t drawn = TakeId();
    const auto [entry, isNew] = _objectIds.emplace(identity, drawn);
    if (isNew) _queue.push_back(Pending{object.cls, object.array, drawn});
    _previous = identity;
    _previousId = entry->second;
    return entry->second;
}

// A new name writes its library record at once, so call this before the first byte of the record
// that needs the id, not in the middle of it. An empty name has no record and gives 0.
int32_t NrbfWriter::LibraryId(const std::string& name) {
    if (name.empty()) return 0;
    const auto known = _libraries.find(name);
    if (known != _libraries.end()) return known->second;
    const int32_t id = TakeFreshId();
    _libraries.emplace(name, id);
    Byte(static_cast<uint8_t>(NrbfRecordType::BinaryLibrary));
    Int32(id);
    String(name);
    return id;
}

bool NrbfWriter::WriteObject(const Pending& object) {
    if (object.cls != nullptr) return WriteClass(*object.cls, object.id, 0);
    return WriteArray(*object.array, object.id);
}

bool NrbfWriter::WriteClassHead(const NrbfClass::Layout& layout, int32_t id) {
    // A class met before with the same members refers to its metadata, whose libraries were
    // written with it.
    const auto key =
        std::make_pair(std::string_view(layout.className), std::string_view(layout.libraryName));
    const auto seen = _metadata.find(key);
    // Names alone don't suffice: layouts X, Y, X under one class name give three full records,
    // since Y's entry replaces X's. The pointer test spares comparing the members of a shared
    // layout. The stored id is negative when the metadata came with an inline value.
    if (seen != _metadata.end() &&
        (seen->second.layout == &layout || seen->second.layout->members == layout.members)) {
        Byte(static_cast<uint8_t>(NrbfRecordType::ClassWithId));
        Int32(id);
        Int32(seen->second.id);
        return true;
    }
    if (!Count(layout.members.size(), "members")) return false;

    // Library records come first: the class's own, then those of its members' classes.
    const int32_t libraryId = LibraryId(layout.libraryName);
    for (const NrbfClass::Member& member : layout.members) {
        // WriteTypeExtra just looks these ids up later, when a library record could no longer be
        // started.
        if (member.type.Binary() == NrbfBinaryType::Class) LibraryId(member.type.LibraryName());
    }
    const bool system = layout.libraryName.empty();
    Byte(static_cast<uint8_t>(system ? NrbfRecordType::SystemClassWithMembersAndTypes
                                     : NrbfRecordType::ClassWithMembersAndTypes));
    Int32(id);
    if (!String(layout.className)) return false;
    Int32(static_cast<int32_t>(layout.members.size()));
    // Three passes, because the format groups all names, then all type bytes, then all extra type
    // information.
    for (const NrbfClass::Member& member : layout.members) {
        if (!String(member.name)) return false;
    }
    for (const NrbfClass::Member& member : layout.members) {
        Byte(static_cast<uint8_t>(member.type.Binary()));
    }
    for (const NrbfClass::Member& member : layout.members) {
        if (!WriteTypeExtra(member.type)) return false;
    }
    if (!system) Int32(libraryId);
    // This metadata replaces any earlier one of the class, which may no longer be referred to.
    _metadata[key] = Metadata{id, &layout};
    return true;
}

// Values follow the head in layout order, without names. The head stores its metadata before any
// value is written, so an instance of the same class nested in the values can already use the
// short form.
bool NrbfWriter::WriteClass(const NrbfClass& cls, int32_t id, int32_t depth) {
    const NrbfClass::Layout& layout = cls.ClassLayout();
    if (!WriteClassHead(layout, id)) return false;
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

bool NrbfWriter::WriteArray(const NrbfArray& array, int32_t id) {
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
            // Elements follow as bare bytes without record codes, so a null can't be expressed
            // here.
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
            return WriteElements(array);
        case NrbfBinaryType::Object:
            Byte(static_cast<uint8_t>(NrbfRecordType::ArraySingleObject));
            Int32(id);
            Int32(length);
            return WriteElements(array);
        // Arrays of classes and arrays of arrays need the general record, which spells out the
        // element type.
        default:
            Byte(static_cast<uint8_t>(NrbfRecordType::BinaryArray));
            Int32(id);
            Byte(element.IsArray() ? 1 : 0);  // jagged for arrays of arrays, else single
            Int32(1);                         // rank
            Int32(length);
            Byte(static_cast<uint8_t>(element.Binary()));
            if (!WriteTypeExtra(element)) return false;
            return WriteElements(array);
    }
}

// Nulls are held back and counted, then written before the next value or at the end: null, null,
// A, null becomes a run of 2, A and a single null.
bool NrbfWriter::WriteElements(const NrbfArray& array) {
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
        // Depth restarts at 0 because an array is a record of its own, not nested in its holder.
        if (!WriteSlot(element, value, 0)) return false;
    }
    WriteNullRun(nulls);
    return true;
}

// Picks the shortest record: one null takes 1 byte, 255 take 2 and 256 take 5. The count can't
// exceed the array's length, already checked by Count, so the cast holds.
void NrbfWriter::WriteNullRun(int64_t count) {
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

// The declared type decides first: a primitive slot gets bare bytes, while in any other slot a
// record code tells the reader what follows.
bool NrbfWriter::WriteSlot(const NrbfMemberType& type, const NrbfValue& value, int32_t depth) {
    if (type.IsPrimitive()) return WritePrimitive(value);
    if (value.IsNull()) {
        Byte(static_cast<uint8_t>(NrbfRecordType::ObjectNull));
        return true;
    }
    // Text isn't shared: the same text in two slots is written twice, under two ids.
    if (const std::string* text = value.AsString()) {
        Byte(static_cast<uint8_t>(NrbfRecordType::BinaryObjectString));
        Int32(TakeFreshId());
        return String(*text);
    }
    // An Int32 in a slot declared Object carries its type code, as the declaration doesn't tell
    // it.
    if (auto primitive = value.Primitive()) {
        Byte(static_cast<uint8_t>(NrbfRecordType::MemberPrimitiveTyped));
        Byte(static_cast<uint8_t>(*primitive));
        return WritePrimitive(value);
    }
    if (const NrbfClass* cls = value.AsClass(); cls != nullptr && cls->IsValueType()) {
        if (depth >= kMaxDepth) {
            return Fail("value types nest deeper than " + std::to_string(kMaxDepth));
        }
        // Inline records take a negated id and stay out of _objectIds, so an instance held by two
        // slots is written in both.
        return WriteClass(*cls, -TakeId(), depth + 1);
    }
    Byte(static_cast<uint8_t>(NrbfRecordType::MemberReference));
    Int32(ReferenceId(value));
    return true;
}

bool NrbfWriter::WriteTypeExtra(const NrbfMemberType& type) {
    switch (type.Binary()) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
            Byte(static_cast<uint8_t>(type.PrimitiveType()));
            return true;
        case NrbfBinaryType::SystemClass:
            return String(type.ClassName());
        case NrbfBinaryType::Class: {
            if (!String(type.ClassName())) return false;
            const auto library = _libraries.find(type.LibraryName());
            Int32(library != _libraries.end() ? library->second : 0);
            return true;
        }
        default:
            return true;
    }
}

bool NrbfWriter::WritePrimitive(const NrbfValue& value) {
    const std::optional<NrbfPrimitiveType> type = value.Primitive();
    if (!type) return Fail("a primitive member holds a value that is not a primitive");
    if (*type == NrbfPrimitiveType::Decimal) return String(*value.AsDecimal());
    if (*type == NrbfPrimitiveType::Char) return WriteChar(*value.AsChar());
    // The value's first bytes, little-endian as the machine.
    const uint64_t bits = value.ScalarBits();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&bits);
    // The fixed size cuts the 8 bytes to the type's width: Int16 258 goes out as 02 01.
    _out.insert(_out.end(), bytes, bytes + NrbfFixedSize(*type));
    return true;
}

bool NrbfWriter::WriteChar(char32_t c) {
    // One character in UTF-8.
    const auto code = static_cast<uint32_t>(c);
    if (code < 0x80) {
        Byte(static_cast<uint8_t>(code));
    } else if (code < 0x800) {
        Byte(static_cast<uint8_t>(0xC0 | (code >> 6)));
        Byte(static_cast<uint8_t>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        // U+20AC lands here and gives E2 82 AC.
        Byte(static_cast<uint8_t>(0xE0 | (code >> 12)));
        Byte(static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F)));
        Byte(static_cast<uint8_t>(0x80 | (code & 0x3F)));
    } else if (code < 0x110000) {
        Byte(static_cast<uint8_t>(0xF0 | (code >> 18)));
        Byte(static_cast<uint8_t>(0x80 | ((code >> 12) & 0x3F)));
        Byte(static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F)));
        Byte(static_cast<uint8_t>(0x80 | (code & 0x3F)));
    } else {
        return Fail("a Char beyond the Unicode range");
    }
    return true;
}

void NrbfWriter::Int32(int32_t v) {
    uint8_t bytes[4];
    std::memcpy(bytes, &v, 4);  // little-endian, as the machine
    _out.insert(_out.end(), bytes, bytes + 4);
}

bool NrbfWriter::String(const std::string& text) {
    if (!Count(text.size(), "bytes of text")) return false;
    // The length as a 7-bit encoded number of at most five bytes, then the bytes.
    auto length = static_cast<uint32_t>(text.size());
    // The low seven bits go first, and a set high bit says more follow: length 300 gives AC 02,
    // length 0 a single 00.
    while (length >= 0x80) {
        Byte(static_cast<uint8_t>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    Byte(static_cast<uint8_t>(length));
    _out.insert(_out.end(), text.begin(), text.end());
    return true;
}

// Counts and lengths are Int32 in the stream, so this must pass before a size is cast down;
// 2147483647 is still accepted.
bool NrbfWriter::Count(size_t count, const char* what) {
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return Fail(std::string("more ") + what + " than the format can count");
    }
    return true;
}
