/*
 * Builds a record stream by hand: each call appends its bytes to one growing buffer and returns
 * the builder, so a test chains calls in exact stream order. Nothing is checked, counted or
 * patched afterwards. Ids, member values and the closing record are therefore the caller's to keep
 * consistent, which also lets a test compose a broken stream.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/nrbf/NrbfTypes.h"

// Hand-made record streams for reader tests: raw fields and the few records tests compose.
class NrbfStreamBytes {
public:
    std::vector<uint8_t> bytes;

    NrbfStreamBytes& Byte(uint8_t b) {
        bytes.push_back(b);
        return *this;
    }
    NrbfStreamBytes& Record(NrbfRecordType type) { return Byte(static_cast<uint8_t>(type)); }
    // Copies the value in the machine's own byte order. The format is little-endian, so the bytes
    // are right on a little-endian host.
    NrbfStreamBytes& Int32(int32_t v) {
        uint8_t raw[4];
        std::memcpy(raw, &v, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
        return *this;
    }
    // A length-prefixed string.
    NrbfStreamBytes& String(std::string_view text) {
        // The length goes out seven bits at a time, lowest first, with the high bit set while more
        // follow: 300 becomes AC 02. An empty text is a single zero byte.
        auto length = static_cast<uint32_t>(text.size());
        while (length >= 0x80) {
            Byte(static_cast<uint8_t>((length & 0x7F) | 0x80));
            length >>= 7;
        }
        Byte(static_cast<uint8_t>(length));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    NrbfStreamBytes& Header(int32_t rootId = 1) {
        return Record(NrbfRecordType::SerializedStreamHeader)
            .Int32(rootId)
            .Int32(-1)
            .Int32(1)
            .Int32(0);
    }
    NrbfStreamBytes& Library(int32_t id, std::string_view name) {
        return Record(NrbfRecordType::BinaryLibrary).Int32(id).String(name);
    }
    // A class record of library 2 whose members are all of one binary type without extra
    // type information (String, Object, ObjectArray, StringArray); the values follow.
    NrbfStreamBytes& Class(int32_t id, std::string_view name,
                           std::initializer_list<std::string_view> members, NrbfBinaryType type) {
        // The order is fixed: id, name, member count, all names, all types, library id. A type
        // that needs extra information would have it before the library id, and none is written
        // here.
        Record(NrbfRecordType::ClassWithMembersAndTypes).Int32(id).String(name);
        Int32(static_cast<int32_t>(members.size()));
        for (std::string_view member : members) String(member);
        for (size_t i = 0; i < members.size(); ++i) Byte(static_cast<uint8_t>(type));
        return Int32(2);
    }
    // Reuses the member names and types of the class record whose id is metadataId, so only the
    // values follow, in that record's member order.
    NrbfStreamBytes& ClassWithId(int32_t id, int32_t metadataId) {
        return Record(NrbfRecordType::ClassWithId).Int32(id).Int32(metadataId);
    }
    NrbfStreamBytes& Reference(int32_t id) {
        return Record(NrbfRecordType::MemberReference).Int32(id);
    }
    NrbfStreamBytes& Text(int32_t id, std::string_view text) {
        return Record(NrbfRecordType::BinaryObjectString).Int32(id).String(text);
    }
    NrbfStreamBytes& Null() { return Record(NrbfRecordType::ObjectNull); }
    NrbfStreamBytes& End() { return Record(NrbfRecordType::MessageEnd); }
};
