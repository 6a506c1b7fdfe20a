#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/nrbf/NrbfTypes.h"

class NrbfClass;
class NrbfArray;

// One value of a record graph: null, a primitive, text, a class instance or an array.
// Class instances and arrays are shared and immutable once wrapped; the same pointer in two
// places is one object in the stream (written once, then referenced), and every value that
// refers to an object keeps it alive. A class wrapped with Struct is a value type: it is
// written inline, at its place, every time it occurs. Text is held by value.
//   NrbfValue::Int32(3)
//   NrbfValue::Enum("GameSettings+Difficulty", NrbfLibrary::kGame, 1)
//   NrbfValue::Object(NrbfClass("GameStats", NrbfLibrary::kGame).Add("DieChanges", ...))
class NrbfValue {
public:
    NrbfValue() = default;  // null

    static NrbfValue Null() { return NrbfValue(); }
    static NrbfValue Boolean(bool v) { return Scalar(NrbfPrimitiveType::Boolean, v); }
    static NrbfValue Byte(uint8_t v) { return Scalar(NrbfPrimitiveType::Byte, v); }
    static NrbfValue Char(char32_t v) { return Scalar(NrbfPrimitiveType::Char, v); }
    static NrbfValue Decimal(std::string text) {
        return NrbfValue(Storage(NrbfDecimal{std::move(text)}));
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
    static NrbfValue String(std::string text) { return NrbfValue(Storage(std::move(text))); }
    // A fixed-size primitive or a Char from its bits: the stream's bytes of it in machine order.
    static NrbfValue FromBits(NrbfPrimitiveType type, uint64_t bits) {
        return NrbfValue(Storage(Bits{type, bits}));
    }

    // A value-type instance (a struct or an enumeration), written inline where it occurs.
    static NrbfValue Struct(NrbfClass value);
    // A reference-type instance, written once after the record that first refers to it.
    static NrbfValue Object(NrbfClass value);
    // An enumeration value: a value-type record of the enumeration's class with the one Int32
    // member "value__".
    static NrbfValue Enum(std::string className, std::string libraryName, int32_t value);
    static NrbfValue Array(NrbfArray value);
    // A value of an instance or an array that others may refer to as well.
    static NrbfValue FromPointer(std::shared_ptr<const NrbfClass> value) {
        return value ? NrbfValue(Storage(std::move(value))) : NrbfValue();
    }
    static NrbfValue FromPointer(std::shared_ptr<const NrbfArray> value) {
        return value ? NrbfValue(Storage(std::move(value))) : NrbfValue();
    }

    bool IsNull() const { return std::holds_alternative<std::monostate>(_storage); }
    bool IsString() const { return std::holds_alternative<std::string>(_storage); }
    bool IsClass() const { return std::holds_alternative<ClassPtr>(_storage); }
    bool IsArray() const { return std::holds_alternative<ArrayPtr>(_storage); }
    // The primitive type of a primitive value; nothing for null, text, classes and arrays.
    std::optional<NrbfPrimitiveType> Primitive() const {
        if (const Bits* bits = std::get_if<Bits>(&_storage)) return bits->type;
        if (std::holds_alternative<NrbfDecimal>(_storage)) return NrbfPrimitiveType::Decimal;
        return std::nullopt;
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
    const std::string* AsString() const { return std::get_if<std::string>(&_storage); }
    const std::string* AsDecimal() const {
        const NrbfDecimal* decimal = std::get_if<NrbfDecimal>(&_storage);
        return decimal != nullptr ? &decimal->text : nullptr;
    }
    const NrbfClass* AsClass() const { return ClassPointer().get(); }
    const NrbfArray* AsArray() const { return ArrayPointer().get(); }
    // The shared objects themselves; empty when the value is not of that kind.
    const std::shared_ptr<const NrbfClass>& ClassPointer() const;
    const std::shared_ptr<const NrbfArray>& ArrayPointer() const;
    // The "value__" of an enumeration record.
    std::optional<int32_t> AsEnum() const;

    // The bits of a fixed-size primitive or a Char (see FromBits); 0 for any other value.
    uint64_t ScalarBits() const {
        const Bits* bits = std::get_if<Bits>(&_storage);
        return bits != nullptr ? bits->bits : 0;
    }

    // Deep comparison; floating-point values compare by their bits.
    bool operator==(const NrbfValue& other) const;

private:
    // A fixed-size primitive or a Char; the value's bytes are the first ones of `bits`.
    struct Bits {
        NrbfPrimitiveType type;
        uint64_t bits;
        bool operator==(const Bits&) const = default;
    };
    using ClassPtr = std::shared_ptr<const NrbfClass>;
    using ArrayPtr = std::shared_ptr<const NrbfArray>;
    using Storage =
        std::variant<std::monostate, Bits, std::string, NrbfDecimal, ClassPtr, ArrayPtr>;

    explicit NrbfValue(Storage storage) : _storage(std::move(storage)) {}

    template <typename T>
    static NrbfValue Scalar(NrbfPrimitiveType type, T v) {
        static_assert(sizeof(T) <= sizeof(uint64_t));
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof(T));
        return FromBits(type, bits);
    }
    template <typename T>
    std::optional<T> Get(NrbfPrimitiveType type) const {
        const Bits* bits = std::get_if<Bits>(&_storage);
        if (bits == nullptr || bits->type != type) return std::nullopt;
        T v;
        std::memcpy(&v, &bits->bits, sizeof(T));
        return v;
    }

    Storage _storage;
};
