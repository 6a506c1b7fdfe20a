#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/nrbf/NrbfNode.h"
#include "platform/nrbf/NrbfTypes.h"

class NrbfClass;
class NrbfArray;

// One value of a record graph: null, a primitive, text, a class instance or an array.
// Class instances and arrays are shared and immutable once wrapped; the same pointer in two
// places is one object in the stream (written once, then referenced). A class wrapped with
// Struct is a value type: it is written inline, at its place, every time it occurs.
//   NrbfValue::Int32(3)
//   NrbfValue::Enum("GameSettings+Difficulty", NrbfLibrary::kGame, 1)
//   NrbfValue::Object(NrbfClass("GameStats", NrbfLibrary::kGame).Add("DieChanges", ...))
// A value is 16 bytes: the primitives in place, everything else a counted node (NrbfNode).
class NrbfValue {
public:
    NrbfValue() noexcept : _tag(kNull), _bits(0) {}  // null
    NrbfValue(const NrbfValue& other) noexcept : _tag(other._tag), _bits(other._bits) {
        if (HoldsNode()) NrbfNode::Acquire(_node);
    }
    NrbfValue(NrbfValue&& other) noexcept : _tag(other._tag), _bits(other._bits) {
        other._tag = kNull;
        other._bits = 0;
    }
    // The new value is taken before the old one goes, which may hold it.
    NrbfValue& operator=(const NrbfValue& other) noexcept {
        if (other.HoldsNode()) NrbfNode::Acquire(other._node);
        Assign(other._tag, other._bits);
        return *this;
    }
    NrbfValue& operator=(NrbfValue&& other) noexcept {
        if (this != &other) {
            const uint8_t tag = other._tag;
            const uint64_t bits = other._bits;
            other._tag = kNull;
            other._bits = 0;
            Assign(tag, bits);
        }
        return *this;
    }
    ~NrbfValue() {
        if (HoldsNode()) NrbfNode::Release(_node);
    }

    static NrbfValue Null() { return NrbfValue(); }
    static NrbfValue Boolean(bool v) { return Scalar(NrbfPrimitiveType::Boolean, v); }
    static NrbfValue Byte(uint8_t v) { return Scalar(NrbfPrimitiveType::Byte, v); }
    static NrbfValue Char(char32_t v) { return Scalar(NrbfPrimitiveType::Char, v); }
    static NrbfValue Decimal(std::string text) {
        return Text(static_cast<uint8_t>(NrbfPrimitiveType::Decimal), std::move(text));
    }
    static NrbfValue Double(double v) { return Scalar(NrbfPrimitiveType::Double, v); }
    static NrbfValue Int16(int16_t v) { return Scalar(NrbfPrimitiveType::Int16, v); }
    static NrbfValue Int32(int32_t v) { return Scalar(NrbfPrimitiveType::Int32, v); }
    static NrbfValue Int64(int64_t v) { return Scalar(NrbfPrimitiveType::Int64, v); }
    static NrbfValue SByte(int8_t v) { return Scalar(NrbfPrimitiveType::SByte, v); }
    static NrbfValue Single(float v) { return Scalar(NrbfPrimitiveType::Single, v); }
    static NrbfValue TimeSpan(int64_t ticks) { return Scalar(NrbfPrimitiveType::TimeSpan, ticks); }
    static NrbfValue DateTime(int64_t raw) { return Scalar(NrbfPrimitiveType::DateTime, raw); }
    static NrbfValue UInt16(uint16_t v) { return Scalar(NrbfPrimitiveType::UInt16, v); }
    static NrbfValue UInt32(uint32_t v) { return Scalar(NrbfPrimitiveType::UInt32, v); }
    static NrbfValue UInt64(uint64_t v) { return Scalar(NrbfPrimitiveType::UInt64, v); }
    static NrbfValue String(std::string text) { return Text(kString, std::move(text)); }

    // A value-type instance (a struct or an enumeration), written inline where it occurs.
    static NrbfValue Struct(NrbfClass value);
    // A reference-type instance, written once after the record that first refers to it.
    static NrbfValue Object(NrbfClass value);
    // An enumeration value: a value-type record of the enumeration's class with the one Int32
    // member "value__".
    static NrbfValue Enum(std::string className, std::string libraryName, int32_t value);
    static NrbfValue Array(NrbfArray value);

    bool IsNull() const { return _tag == kNull; }
    bool IsString() const { return _tag == kString; }
    bool IsClass() const { return _tag == kClass; }
    bool IsArray() const { return _tag == kArray; }
    // The primitive type of a primitive value; nothing for null, text, classes and arrays.
    std::optional<NrbfPrimitiveType> Primitive() const {
        if (_tag == kNull || _tag > kLastPrimitive) return std::nullopt;
        return static_cast<NrbfPrimitiveType>(_tag);
    }

    // Typed access: a value only when this is exactly that primitive.
    std::optional<bool> AsBoolean() const { return Get<bool>(NrbfPrimitiveType::Boolean); }
    std::optional<uint8_t> AsByte() const { return Get<uint8_t>(NrbfPrimitiveType::Byte); }
    std::optional<char32_t> AsChar() const { return Get<char32_t>(NrbfPrimitiveType::Char); }
    std::optional<double> AsDouble() const { return Get<double>(NrbfPrimitiveType::Double); }
    std::optional<int16_t> AsInt16() const { return Get<int16_t>(NrbfPrimitiveType::Int16); }
    std::optional<int32_t> AsInt32() const { return Get<int32_t>(NrbfPrimitiveType::Int32); }
    std::optional<int64_t> AsInt64() const { return Get<int64_t>(NrbfPrimitiveType::Int64); }
    std::optional<int8_t> AsSByte() const { return Get<int8_t>(NrbfPrimitiveType::SByte); }
    std::optional<float> AsSingle() const { return Get<float>(NrbfPrimitiveType::Single); }
    std::optional<int64_t> AsTimeSpan() const { return Get<int64_t>(NrbfPrimitiveType::TimeSpan); }
    std::optional<int64_t> AsDateTime() const { return Get<int64_t>(NrbfPrimitiveType::DateTime); }
    std::optional<uint16_t> AsUInt16() const { return Get<uint16_t>(NrbfPrimitiveType::UInt16); }
    std::optional<uint32_t> AsUInt32() const { return Get<uint32_t>(NrbfPrimitiveType::UInt32); }
    std::optional<uint64_t> AsUInt64() const { return Get<uint64_t>(NrbfPrimitiveType::UInt64); }
    // Null pointers when the value is not of that kind.
    const std::string* AsString() const { return _tag == kString ? TextOf() : nullptr; }
    const std::string* AsDecimal() const {
        return _tag == static_cast<uint8_t>(NrbfPrimitiveType::Decimal) ? TextOf() : nullptr;
    }
    const NrbfClass* AsClass() const {
        return _tag == kClass ? static_cast<const NrbfClass*>(_node->Payload()) : nullptr;
    }
    const NrbfArray* AsArray() const {
        return _tag == kArray ? static_cast<const NrbfArray*>(_node->Payload()) : nullptr;
    }
    // Shared pointers that keep the object (and the graph it belongs to) alive.
    std::shared_ptr<const NrbfClass> ClassPointer() const;
    std::shared_ptr<const NrbfArray> ArrayPointer() const;
    // The "value__" of an enumeration record.
    std::optional<int32_t> AsEnum() const;

    // The bytes of a fixed-size primitive in machine order (the first ones of 8).
    const void* ScalarBytes() const { return &_bits; }

    // Deep comparison; floating-point values compare by their bits.
    bool operator==(const NrbfValue& other) const;

private:
    friend class NrbfArena;  // lays out the values of its nodes

    static constexpr uint8_t kNull = 0;
    static constexpr uint8_t kLastPrimitive = 16;  // the primitives keep their type codes
    static constexpr uint8_t kString = 20;
    static constexpr uint8_t kClass = 21;
    static constexpr uint8_t kArray = 22;

    template <typename T>
    static NrbfValue Scalar(NrbfPrimitiveType type, T v) {
        static_assert(sizeof(T) <= sizeof(uint64_t));
        NrbfValue value;
        value._tag = static_cast<uint8_t>(type);
        std::memcpy(&value._bits, &v, sizeof(T));
        return value;
    }
    static NrbfValue Text(uint8_t tag, std::string text);
    // A value holding `node` without counting it (the caller hands over its reference).
    static NrbfValue Adopt(uint8_t tag, NrbfNode* node) {
        NrbfValue value;
        value._tag = tag;
        value._node = node;
        return value;
    }
    template <typename T>
    std::optional<T> Get(NrbfPrimitiveType type) const {
        if (_tag != static_cast<uint8_t>(type)) return std::nullopt;
        T v;
        std::memcpy(&v, &_bits, sizeof(T));
        return v;
    }
    bool HoldsNode() const {
        return _tag >= kString || _tag == static_cast<uint8_t>(NrbfPrimitiveType::Decimal);
    }
    const std::string* TextOf() const { return static_cast<const std::string*>(_node->Payload()); }
    // Gives up the old value and holds `tag` and `bits`, whose reference (if any) is taken.
    void Assign(uint8_t tag, uint64_t bits) noexcept {
        if (HoldsNode()) NrbfNode::Release(_node);
        _tag = tag;
        _bits = bits;
    }

    uint8_t _tag;
    union {
        uint64_t _bits;   // the fixed-size primitives
        NrbfNode* _node;  // text, decimal, class or array
    };
};
