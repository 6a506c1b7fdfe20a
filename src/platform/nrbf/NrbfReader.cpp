/*
 * Decodes a binary record stream into a graph of values in two phases. The parse runs once over
 * the bytes, creates each object in the slot where its record stands and notes references as
 * links, since a reference may name a record that comes later. After the message end the ids are
 * sorted, the links resolved and type-checked, cycles and excess depth refused, and only then are
 * the referring slots filled. Objects, ids and links sit in growing tables that refer to one
 * another by index. The first failure sets the error text, and false returns carry it up to Run.
 */
#include "platform/nrbf/NrbfReader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/nrbf/NrbfArray.h"

namespace {

// The smallest number of bytes one raw value of a primitive type takes: at least one for Char
// and Decimal, whose size varies.
size_t MinimumSize(NrbfPrimitiveType type) {
    // The floor keeps the product in ParseArray at least as large as the element count, so no
    // primitive array can claim more elements than there are bytes left.
    return std::max<size_t>(1, NrbfFixedSize(type));
}

// The record code is the index into the table, so the names must stay in code order. Codes 0 to 17
// have a name; 18 and above give the fallback text.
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

NrbfResult<NrbfValue> NrbfReader::Read(std::span<const uint8_t> bytes) {
    return Read(bytes, Limits{});
}

// Malformed input comes back as a failure from Run. Allocation can still throw deep inside the
// parse, and a vector asked for too many elements throws length_error rather than bad_alloc, so
// both are turned into the same failure here.
NrbfResult<NrbfValue> NrbfReader::Read(std::span<const uint8_t> bytes, const Limits& limits) {
    try {
        NrbfReader reader(bytes, limits);
        return reader.Run();
    } catch (const std::bad_alloc&) {
        return NrbfFailure{"out of memory while reading a record graph"};
    } catch (const std::length_error&) {
        return NrbfFailure{"out of memory while reading a record graph"};
    }
}

NrbfResult<NrbfValue> NrbfReader::Run() {
    // Both budgets cover the whole stream, not one record: ParseArray draws on the first and
    // Resolve on the second.
    _elementsLeft = _limits.maxElements;
    _textBytesLeft = _limits.maxTextBytes;
    uint8_t code = 0;
    if (!ReadByte(code, "the header")) return NrbfFailure{_error};
    if (code != static_cast<uint8_t>(NrbfRecordType::SerializedStreamHeader)) {
        FailAt(0, "not a binary record stream (no header record)");
        return NrbfFailure{_error};
    }
    // The header is 17 bytes: the record code at offset 0, then four integers. The root id
    // therefore starts at offset 1, which is the offset named below when the root is missing.
    int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!ReadInt32(rootId, "the header") || !ReadInt32(headerId, "the header") ||
        !ReadInt32(major, "the header") || !ReadInt32(minor, "the header")) {
        return NrbfFailure{_error};
    }
    if (major != 1 || minor != 0) {
        Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        return NrbfFailure{_error};
    }
    // Room for the records a stream of this size usually has (a record with an id takes at
    // least six bytes, most take twenty or more), so that the tables of a saved game do not
    // grow; larger streams grow them as they go.
    const size_t expected = std::min<size_t>(_size / 24 + 8, 4096);
    _objects.reserve(expected);
    _ids.reserve(expected);
    _links.reserve(expected);

    for (;;) {
        const size_t start = _pos;
        if (!ReadByte(code, "the record list (no message end)")) return NrbfFailure{_error};
        if (code == static_cast<uint8_t>(NrbfRecordType::MessageEnd)) break;  // the rest is ignored
        bool ok = false;
        if (code == static_cast<uint8_t>(NrbfRecordType::BinaryLibrary)) {
            ok = ParseLibrary();
        } else if (code == static_cast<uint8_t>(NrbfRecordType::BinaryObjectString)) {
            // The new element's address is kept in the object table until FillReferences, so the
            // elements of _topLevel must not move when more are added.
            ok = ParseText(start, _topLevel.emplace_back());
        } else {
            ok = ParseObject(code, start, 0, false, _topLevel.emplace_back());
            // ParseObject returns false without an error text only for a code it has no parser
            // for. Nulls and references at the top level end up here too, as they mean something
            // only in a slot.
            if (!ok && _error.empty()) FailAt(start, std::string("unexpected ") + RecordName(code));
        }
        if (!ok) return NrbfFailure{_error};
    }

    // The order matters: Find needs sorted ids, CheckShape follows the targets that Resolve sets,
    // and FillReferences must not run until the graph is known to have no cycle.
    if (!SortIds()) return NrbfFailure{_error};
    const uint32_t root = Find(rootId);
    if (root == kNone) {
        FailAt(1, "the root object " + std::to_string(rootId) + " is not in the stream");
        return NrbfFailure{_error};
    }
    if (!Resolve() || !CheckShape(root)) return NrbfFailure{_error};
    FillReferences();
    return *_objects[root].value;
}

// --- Fields ---------------------------------------------------------------------------------

bool NrbfReader::FailAt(size_t offset, const std::string& message) {
    // The first message is kept, as later ones would only be consequences of it. The constant
    // false lets callers fail and return in one statement.
    if (_error.empty()) _error = "offset " + std::to_string(offset) + ": " + message;
    return false;
}

bool NrbfReader::EndsInside(const char* what) {
    return Fail(std::string("the stream ends inside ") + what);
}

bool NrbfReader::ReadByte(uint8_t& out, const char* what) {
    if (!Need(1, what)) return false;
    out = _data[_pos++];
    return true;
}

bool NrbfReader::ReadInt32(int32_t& out, const char* what) {
    if (!Need(4, what)) return false;
    // Copied rather than read through a cast pointer, because fields follow one another without
    // padding and may stand at any address.
    std::memcpy(&out, _data + _pos, 4);  // little-endian, as the machine
    _pos += 4;
    return true;
}

bool NrbfReader::ReadCount(int32_t& out, const char* what) {
    if (!ReadInt32(out, what)) return false;
    // Callers cast the count to an unsigned size, where a negative number would turn into a huge
    // one.
    if (out < 0) return Fail(std::string("negative ") + what);
    return true;
}

bool NrbfReader::ReadObjectId(int32_t& out) {
    if (!ReadInt32(out, "an object id")) return false;
    // Only zero is refused; negative ids are accepted and looked up like any other.
    if (out == 0) return Fail("object id 0");
    return true;
}

// The view points into the input bytes and is not a copy, so callers that keep the text make their
// own std::string from it.
bool NrbfReader::ReadString(std::string_view& out, const char* what) {
    // The length is a 7-bit encoded unsigned integer of at most five bytes below 2^31.
    uint32_t length = 0;
    // Seven bits per byte, lowest first, with the high bit meaning that more follow. The bytes AC
    // 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
    for (int shift = 0;; shift += 7) {
        uint8_t b = 0;
        if (!ReadByte(b, what)) return false;
        // The fifth byte may add only three bits, which makes 2^31 - 1 the largest length. A value
        // of at most 7 also has no high bit, so the loop ends here and the shift never passes 28.
        if (shift == 28 && b > 0x07) return Fail(std::string("bad length of ") + what);
        length |= static_cast<uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) break;
    }
    if (!Need(length, what)) return false;
    out = std::string_view(reinterpret_cast<const char*>(_data + _pos), length);
    _pos += length;
    return true;
}

bool NrbfReader::ReadPrimitiveType(NrbfPrimitiveType& out) {
    uint8_t code = 0;
    if (!ReadByte(code, "a primitive type")) return false;
    // Checked before the cast, so the code that reads values never sees a primitive type outside
    // the enumeration.
    if (!NrbfIsValidPrimitive(code)) return Fail("invalid primitive type " + std::to_string(code));
    out = static_cast<NrbfPrimitiveType>(code);
    return true;
}

bool NrbfReader::ReadPrimitive(NrbfPrimitiveType type, NrbfValue& out) {
    if (type == NrbfPrimitiveType::Char) return ReadChar(out);
    if (type == NrbfPrimitiveType::Decimal) {
        std::string_view text;
        if (!ReadString(text, "a Decimal")) return false;
        out = NrbfValue::Decimal(std::string(text));
        return true;
    }
    const size_t size = NrbfFixedSize(type);
    if (!Need(size, "a primitive value")) return false;
    uint64_t bits = 0;  // little-endian
    // The bytes 2C 01 00 00 give 0x12C = 300. Narrow signed types are not sign-extended: an Int16
    // of -2, stored as FE FF, is passed on as the bit pattern 0xFFFE.
    for (size_t i = 0; i < size; ++i) bits |= uint64_t{_data[_pos + i]} << (8 * i);
    _pos += size;
    if (type == NrbfPrimitiveType::Boolean && bits != 0) bits = 1;  // any other byte is true
    out = NrbfValue::FromBits(type, bits);
    return true;
}

// The lead byte tells how many bytes follow and gives the top bits; each following byte adds six
// more. E2 82 AC starts with 2, becomes 0x82 and then 0x20AC, the euro sign.
bool NrbfReader::ReadChar(NrbfValue& out) {
    // One character in UTF-8.
    uint8_t lead = 0;
    if (!ReadByte(lead, "a Char")) return false;
    int more = 0;
    uint32_t c = 0;
    if (lead < 0x80) {
        // A lead below 0x80 is the character itself. C0 and C1 could only encode such characters
        // in a longer form, so the next range starts at C2; 80 to BF are continuation bytes and
        // cannot lead.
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
    // The lead F4 still allows values past the end of Unicode: F4 90 80 80 decodes to 0x110000 and
    // is refused here.
    if (c > 0x10FFFF) return Fail("a Char beyond the Unicode range");
    out = NrbfValue::Char(static_cast<char32_t>(c));
    return true;
}

// Reads only the extra information that follows a binary type, which the caller has already read
// and checked for range. String, Object and the object and string array kinds have none and
// consume no bytes.
bool NrbfReader::ReadMemberType(NrbfBinaryType binary, NrbfMemberType& out) {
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
            std::string_view name;
            if (!ReadString(name, "a class name")) return false;
            out = NrbfMemberType::SystemClass(std::string(name));
            return true;
        }
        case NrbfBinaryType::Class: {
            std::string_view name;
            int32_t libraryId = 0;
            if (!ReadString(name, "a class name") || !ReadInt32(libraryId, "a library id")) {
                return false;
            }
            // The library record must come before its first use, as ids are looked up while
            // parsing and not at the end like object ids.
            const std::string* library = Library(libraryId);
            if (library == nullptr) return Fail("unknown library id " + std::to_string(libraryId));
            out = NrbfMemberType::Class(std::string(name), *library);
            return true;
        }
    }
    return Fail("invalid member type");
}

const std::string* NrbfReader::Library(int32_t id) const {
    const auto found = _libraries.find(id);
    return found == _libraries.end() ? nullptr : &found->second;
}

// --- Records --------------------------------------------------------------------------------

bool NrbfReader::ParseLibrary() {
    int32_t id = 0;
    std::string_view name;
    if (!ReadInt32(id, "a library record") || !ReadString(name, "a library name")) return false;
    if (id == 0) return Fail("library id 0");
    // emplace leaves an existing entry alone, and its false result is what exposes the duplicate.
    if (!_libraries.emplace(id, std::string(name)).second) {
        return Fail("library id " + std::to_string(id) + " defined twice");
    }
    return true;
}

bool NrbfReader::ParseText(size_t start, NrbfValue& out) {
    int32_t id = 0;
    std::string_view text;
    if (!ReadObjectId(id) || !ReadString(text, "a string record")) return false;
    out = NrbfValue::String(std::string(text));
    // Text is registered like other objects so that references can find it, but without a class
    // pointer, as it has no value type mark to clear.
    Register(id, start, Object{&out});
    return true;
}

// Gives the object the next index and leaves it in _last for the caller. Duplicate ids are not
// noticed here but in SortIds, and the start offset is kept for that message.
void NrbfReader::Register(int32_t id, size_t start, Object object) {
    _last = static_cast<uint32_t>(_objects.size());
    _ids.push_back(Id{id, _last, start});
    _objects.push_back(object);
}

// The owner is given as an index because records nested in it add to _objects, which may move the
// table while the owner is still being parsed.
void NrbfReader::AddLink(uint32_t owner, Link link) {
    // At the end of the owner's chain, so that its links stay in the order of its slots.
    const auto index = static_cast<uint32_t>(_links.size());
    Object& object = _objects[owner];
    if (object.lastLink == kNone) {
        object.firstLink = index;
    } else {
        // Links of nested records come in between, so one owner's links need not be neighbours in
        // _links; the chain runs by index and survives growth of the table.
        _links[object.lastLink].next = index;
    }
    object.lastLink = index;
    _links.push_back(link);
}

// Picks the parser for a class or array record. ParseClass and ParseArray come back here through
// ParseSlot with a depth one greater, so the test below bounds the recursion, whatever the input
// says.
bool NrbfReader::ParseObject(uint8_t code, size_t start, int32_t depth, bool inlined,
                             NrbfValue& out) {
    if (depth > _limits.maxDepth) {
        return Fail("records nested deeper than " + std::to_string(_limits.maxDepth));
    }
    const auto type = static_cast<NrbfRecordType>(code);
    switch (type) {
        case NrbfRecordType::ClassWithId:
        case NrbfRecordType::SystemClassWithMembers:
        case NrbfRecordType::ClassWithMembers:
        case NrbfRecordType::SystemClassWithMembersAndTypes:
        case NrbfRecordType::ClassWithMembersAndTypes:
            return ParseClass(type, start, depth, inlined, out);
        case NrbfRecordType::BinaryArray:
        case NrbfRecordType::ArraySinglePrimitive:
        case NrbfRecordType::ArraySingleObject:
        case NrbfRecordType::ArraySingleString:
            return ParseArray(type, start, depth, out);
        default:
            return false;  // the caller names the record
    }
}

bool NrbfReader::ParseClass(NrbfRecordType type, size_t start, int32_t depth, bool inlined,
                            NrbfValue& out) {
    int32_t id = 0;
    if (!ReadObjectId(id)) return false;

    std::shared_ptr<const NrbfClass::Layout> layout;
    if (type == NrbfRecordType::ClassWithId) {
        // The metadata is that of the earlier class record with this id.
        int32_t metadataId = 0;
        if (!ReadInt32(metadataId, "a class record")) return false;
        // Only records that carry their own metadata are entered in this table, so the id of
        // another ClassWithId record is not found.
        const auto found = _metadata.find(metadataId);
        if (found == _metadata.end()) {
            return Fail("class record refers to unknown metadata " + std::to_string(metadataId));
        }
        layout = found->second;
    } else {
        if (!ParseMetadata(type, layout)) return false;
        // The layout is entered before the members are read, so a nested record of the same class
        // can already refer to it. It is shared, not copied, by the records that use it.
        if (!_metadata.emplace(id, layout).second) {
            return Fail("object id " + std::to_string(id) + " defined twice");
        }
    }

    const std::vector<NrbfClass::Member>& members = layout->members;
    // Every member value takes at least one byte.
    if (members.size() > Left()) return Fail("the stream ends inside a class record");
    // A record that stands inline is a value type until some reference points at it.
    auto shared =
        std::make_shared<NrbfClass>(layout, std::vector<NrbfValue>(members.size()), inlined);
    NrbfClass& cls = *shared;
    out = NrbfValue::FromPointer(std::move(shared));
    // Registered before its members, so an object has a lower index than the records nested in it.
    // Those overwrite _last, hence the copy in self.
    Register(id, start, Object{&out, &cls});
    const uint32_t self = _last;

    for (size_t i = 0; i < members.size(); ++i) {
        const NrbfMemberType& memberType = members[i].type;
        // The member vector has its final size from the start, so a link may keep the address of a
        // slot until FillReferences.
        NrbfValue& slot = cls._values[i];
        int64_t nulls = 0;
        const bool ok = memberType.IsPrimitive()
                            ? ReadPrimitive(memberType.PrimitiveType(), slot)
                            : ParseSlot(memberType, self, slot, depth, false, nulls);
        if (!ok) return false;
    }
    // Nested records have moved _last on. It must name this record again, because ParseSlot links
    // the owner to whatever index it finds there.
    _last = self;
    return true;
}

bool NrbfReader::ParseMetadata(NrbfRecordType type, std::shared_ptr<const NrbfClass::Layout>& out) {
    std::string_view className;
    int32_t count = 0;
    if (!ReadString(className, "a class name") || !ReadCount(count, "member count")) return false;
    // Every member name takes at least one byte.
    if (static_cast<size_t>(count) > Left()) return Fail("member count beyond the stream");
    auto layout = std::make_shared<NrbfClass::Layout>();
    layout->className = className;
    layout->members.resize(static_cast<size_t>(count),
                           NrbfClass::Member{{}, NrbfMemberType::Object()});
    for (NrbfClass::Member& member : layout->members) {
        std::string_view name;
        if (!ReadString(name, "a member name")) return false;
        member.name = name;
    }
    // Records without types have members of any type.
    if (type == NrbfRecordType::SystemClassWithMembersAndTypes ||
        type == NrbfRecordType::ClassWithMembersAndTypes) {
        // All the binary types first, then the extra information of those that have some.
        if (!Need(static_cast<size_t>(count), "member types")) return false;
        const size_t binaries = _pos;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t b = _data[_pos++];
            if (b > static_cast<uint8_t>(NrbfBinaryType::PrimitiveArray)) {
                return Fail("invalid member type " + std::to_string(b));
            }
        }
        for (size_t i = 0; i < layout->members.size(); ++i) {
            const auto binary = static_cast<NrbfBinaryType>(_data[binaries + i]);
            if (!ReadMemberType(binary, layout->members[i].type)) return false;
        }
    }
    // The library id stands last, after the types, so it can only be read once they have been
    // consumed.
    if (type == NrbfRecordType::ClassWithMembers ||
        type == NrbfRecordType::ClassWithMembersAndTypes) {
        int32_t libraryId = 0;
        if (!ReadInt32(libraryId, "a library id")) return false;
        const std::string* library = Library(libraryId);
        if (library == nullptr) return Fail("unknown library id " + std::to_string(libraryId));
        layout->libraryName = *library;
    }
    out = std::move(layout);
    return true;
}

bool NrbfReader::ParseArray(NrbfRecordType type, size_t start, int32_t depth, NrbfValue& out) {
    int32_t id = 0;
    if (!ReadObjectId(id)) return false;

    int32_t length = 0;
    NrbfMemberType element = NrbfMemberType::Object();
    if (type == NrbfRecordType::BinaryArray) {
        uint8_t shape = 0;
        int32_t rank = 0;
        // The rank is read before the shape is judged, but no length is taken until both have
        // passed, since other shapes would have more fields here.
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

    // Slots without a primitive type cannot be measured against the bytes left: a null run of five
    // bytes can cover millions of them. Only this budget, shared by all arrays of the stream,
    // bounds their memory.
    if (length > _elementsLeft) {
        return Fail("array of " + std::to_string(length) + " elements beyond the limit of " +
                    std::to_string(_limits.maxElements));
    }
    // Primitive elements have no such short form, so their bytes must be there: 1,000 Int32 values
    // need 4,000. The product is taken in 64 bits so that it cannot wrap.
    if (element.IsPrimitive() &&
        static_cast<uint64_t>(length) * MinimumSize(element.PrimitiveType()) > Left()) {
        return Fail("the stream ends inside an array of " + std::to_string(length) + " " +
                    element.Describe());
    }
    _elementsLeft -= length;
    const auto size = static_cast<size_t>(length);
    auto shared = std::make_shared<NrbfArray>(std::move(element), std::vector<NrbfValue>(size));
    NrbfArray& array = *shared;
    out = NrbfValue::FromPointer(std::move(shared));
    Register(id, start, Object{&out});
    const uint32_t self = _last;

    // Taken from the array because the local element has been moved from. Links also keep the
    // address of this type until Resolve, long after this call has returned.
    const NrbfMemberType& elementType = array.ElementType();
    for (size_t i = 0; i < size;) {
        NrbfValue& slot = array._elements[i];
        if (elementType.IsPrimitive()) {
            if (!ReadPrimitive(elementType.PrimitiveType(), slot)) return false;
            ++i;
            continue;
        }
        int64_t nulls = 0;
        if (!ParseSlot(elementType, self, slot, depth, true, nulls)) return false;
        // In an array of five with i at 1, four slots are left: a run of 3 moves i to 4, while a
        // run of 5 is refused.
        if (nulls > static_cast<int64_t>(size - i)) {
            return Fail("a run of " + std::to_string(nulls) + " nulls overruns the array");
        }
        // ParseSlot writes nothing for nulls, so skipping ahead leaves the covered slots as the
        // vector made them. A count of 0 means that the slot got a value or a link.
        i += nulls > 0 ? static_cast<size_t>(nulls) : 1;
    }
    _last = self;
    return true;
}

// Reads one value that is not declared primitive; both callers read primitives themselves, without
// a record code. The caller sets nullRun to 0, and it changes only when nulls were read.
bool NrbfReader::ParseSlot(const NrbfMemberType& type, uint32_t owner, NrbfValue& slot,
                           int32_t depth, bool inArray, int64_t& nullRun) {
    size_t start = _pos;
    uint8_t code = 0;
    if (!ReadByte(code, "a member value")) return false;
    while (code == static_cast<uint8_t>(NrbfRecordType::BinaryLibrary)) {
        if (!ParseLibrary()) return false;
        // The start moves past the library, so an error names the offset of the value's own
        // record.
        start = _pos;
        if (!ReadByte(code, "a member value")) return false;
    }

    const char* what = "a primitive";
    switch (static_cast<NrbfRecordType>(code)) {
        case NrbfRecordType::ObjectNull:
            nullRun = 1;
            return true;
        case NrbfRecordType::ObjectNullMultiple256:
        case NrbfRecordType::ObjectNullMultiple: {
            // A class member is exactly one slot, so a run has nothing to spread over and only the
            // single null record fits.
            if (!inArray) return FailAt(start, "a run of nulls outside an array");
            int32_t count = 0;
            if (code == static_cast<uint8_t>(NrbfRecordType::ObjectNullMultiple256)) {
                uint8_t small = 0;
                if (!ReadByte(small, "a null run")) return false;
                count = small;
            } else if (!ReadCount(count, "null count")) {
                return false;
            }
            // A count of 0 would look to ParseArray like a slot that was filled, and it would step
            // over one.
            if (count == 0) return FailAt(start, "an empty run of nulls");
            nullRun = count;
            return true;
        }
        case NrbfRecordType::MemberReference: {
            Link link;
            if (!ReadInt32(link.referenceId, "a member reference")) return false;
            link.slot = &slot;
            link.type = &type;
            link.offset = start;
            // Returns before the type test below, because the target may not have been read yet;
            // Resolve makes the same test once the ids are known. The slot stays unfilled until
            // then.
            AddLink(owner, link);
            return true;
        }
        case NrbfRecordType::MemberPrimitiveTyped: {
            NrbfPrimitiveType primitive{};
            if (!ReadPrimitiveType(primitive) || !ReadPrimitive(primitive, slot)) return false;
            break;
        }
        case NrbfRecordType::BinaryObjectString:
            if (!ParseText(start, slot)) return false;
            what = "text";
            break;
        default:
            if (!ParseObject(code, start, depth + 1, true, slot)) {
                if (_error.empty()) FailAt(start, std::string("unexpected ") + RecordName(code));
                return false;
            }
            what = slot.IsArray() ? "an array" : "a class";
            // Its links count for the shape check.
            AddLink(owner, Link{_last});
            break;
    }
    // Only values that stand in place get here. A boxed primitive fits a member declared Object,
    // for example, but not one declared String.
    if (!type.Accepts(slot)) {
        return FailAt(start, std::string(what) + " where " + type.Describe() + " is declared");
    }
    return true;
}

// --- The graph ------------------------------------------------------------------------------

bool NrbfReader::SortIds() {
    // Equal ids become neighbours, the earlier record first, so the message below names the later
    // one. The object table keeps its order, as links hold indexes into it.
    std::sort(_ids.begin(), _ids.end(), [](const Id& a, const Id& b) {
        return a.id != b.id ? a.id < b.id : a.offset < b.offset;
    });
    for (size_t i = 1; i < _ids.size(); ++i) {
        if (_ids[i].id == _ids[i - 1].id) {
            return FailAt(_ids[i].offset,
                          "object id " + std::to_string(_ids[i].id) + " defined twice");
        }
    }
    return true;
}

// A binary search, valid only after SortIds. It returns the object's index in _objects, not its
// place in the sorted list.
uint32_t NrbfReader::Find(int32_t id) const {
    const auto found = std::lower_bound(
        _ids.begin(), _ids.end(), id, [](const Id& entry, int32_t key) { return entry.id < key; });
    return found != _ids.end() && found->id == id ? found->object : kNone;
}

bool NrbfReader::Resolve() {
    for (Link& link : _links) {
        if (link.slot == nullptr) continue;  // a record that stood inline
        link.target = Find(link.referenceId);
        if (link.target == kNone) {
            return FailAt(link.offset, "reference to object " + std::to_string(link.referenceId) +
                                           " that is not in the stream");
        }
        Object& target = _objects[link.target];
        // The target's value is the slot where its record stands, already filled by the parse, so
        // it can be tested before any reference is.
        if (!link.type->Accepts(*target.value)) {
            return FailAt(link.offset, "reference to object " + std::to_string(link.referenceId) +
                                           " of another kind where " + link.type->Describe() +
                                           " is declared");
        }
        if (const std::string* text = target.value->AsString()) {
            // Each reference to text stands for a copy of it: count them against the limit.
            _textBytesLeft -= static_cast<int64_t>(text->size());
            if (_textBytesLeft < 0) {
                return FailAt(link.offset, "references to text beyond the limit of " +
                                               std::to_string(_limits.maxTextBytes) + " bytes");
            }
        } else {
            target.referenced = true;
        }
    }
    return true;
}

bool NrbfReader::CheckShape(uint32_t root) {
    // Every object, reachable or not, so that no cycle is left anywhere.
    for (uint32_t i = 0; i < _objects.size(); ++i) {
        if (_objects[i].HasSlots() && !Visit(i, 0)) return false;
    }
    // Visit counts depth from wherever it started and stops at objects already measured, so a long
    // chain met from its far end never looks deep to it. The root's height is the true length of
    // its longest path.
    if (_objects[root].height > _limits.maxDepth) {
        return Fail("records nested deeper than " + std::to_string(_limits.maxDepth));
    }
    return true;
}

// A depth-first walk that stores each object's height, the longest path below it. An object
// without children gets 0, and one whose children have heights 0 and 2 gets 3.
bool NrbfReader::Visit(uint32_t index, int32_t depth) {
    Object& object = _objects[index];
    // A height of 0 or more marks a finished object. Shared objects are thus walked once, which
    // keeps the work in line with the number of links.
    if (object.height >= 0) return true;
    // Still being visited means that the path has come back to an object it passes through. Two
    // owners of one object are no cycle, as the mark is cleared before the second arrives.
    if (object.visiting) return Fail("the stream's references form a cycle");
    if (depth > _limits.maxDepth) {
        return Fail("records nested deeper than " + std::to_string(_limits.maxDepth));
    }
    object.visiting = true;
    int32_t height = 0;
    for (uint32_t k = object.firstLink; k != kNone; k = _links[k].next) {
        const uint32_t target = _links[k].target;
        if (!_objects[target].HasSlots()) continue;  // text
        if (!Visit(target, depth + 1)) return false;
        height = std::max(height, _objects[target].height + 1);
    }
    _objects[index].visiting = false;
    _objects[index].height = height;
    return true;
}

void NrbfReader::FillReferences() {
    for (const Link& link : _links) {
        // The order of the links does not matter: a target's value was set where its record stands
        // and is never itself a slot waiting for a reference.
        if (link.slot != nullptr) *link.slot = *_objects[link.target].value;
    }
    // A record that is referred to is one shared object, even if it stands inline somewhere:
    // it is not a value type, so a writer writes it once.
    for (const Object& object : _objects) {
        // Inline class records began as value types, and only now is it known which of them are
        // referred to. Arrays and text have no class pointer and are passed over.
        if (object.referenced && object.cls != nullptr) object.cls->SetValueType(false);
    }
}
