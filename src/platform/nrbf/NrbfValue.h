#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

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
class NrbfValue {
  public:
    using Storage =
        std::variant<std::monostate, bool, uint8_t, char32_t, NrbfDecimal, double, int16_t, int32_t,
                     int64_t, int8_t, float, NrbfTimeSpan, NrbfDateTime, uint16_t, uint32_t,
                     uint64_t, std::string, std::shared_ptr<const NrbfClass>,
                     std::shared_ptr<const NrbfArray>>;

    NrbfValue() = default;  // null

    static NrbfValue Null() { return NrbfValue(); }
    static NrbfValue Boolean(bool v) { return NrbfValue(Storage(v)); }
    static NrbfValue Byte(uint8_t v) { return NrbfValue(Storage(v)); }
    static NrbfValue Char(char32_t v) { return NrbfValue(Storage(v)); }
    static NrbfValue Decimal(std::string text) {
        return NrbfValue(Storage(NrbfDecimal{std::move(text)}));
    }
    static NrbfValue Double(double v) { return NrbfValue(Storage(v)); }
    static NrbfValue Int16(int16_t v) { return NrbfValue(Storage(v)); }
    static NrbfValue Int32(int32_t v) { return NrbfValue(Storage(v)); }
    static NrbfValue Int64(int64_t v) { return NrbfValue(Storage(v)); }
    static NrbfValue SByte(int8_t v) { return NrbfValue(Storage(v)); }
    static NrbfValue Single(float v) { return NrbfValue(Storage(v)); }
    static NrbfValue TimeSpan(int64_t ticks) { return NrbfValue(Storage(NrbfTimeSpan{ticks})); }
    static NrbfValue DateTime(int64_t raw) { return NrbfValue(Storage(NrbfDateTime{raw})); }
    static NrbfValue UInt16(uint16_t v) { return NrbfValue(Storage(v)); }
    static NrbfValue UInt32(uint32_t v) { return NrbfValue(Storage(v)); }
    static NrbfValue UInt64(uint64_t v) { return NrbfValue(Storage(v)); }
    static NrbfValue String(std::string text) { return NrbfValue(Storage(std::move(text))); }

    // A value-type instance (a struct or an enumeration), written inline where it occurs.
    static NrbfValue Struct(NrbfClass value);
    // A reference-type instance, written once after the record that first refers to it.
    static NrbfValue Object(NrbfClass value);
    static NrbfValue Object(std::shared_ptr<const NrbfClass> value);
    // An enumeration value: a value-type record of the enumeration's class with the one Int32
    // member "value__".
    static NrbfValue Enum(std::string className, std::string libraryName, int32_t value);
    static NrbfValue Array(NrbfArray value);
    static NrbfValue Array(std::shared_ptr<const NrbfArray> value);

    bool IsNull() const { return _storage.index() == 0; }
    bool IsString() const { return std::holds_alternative<std::string>(_storage); }
    bool IsClass() const {
        return std::holds_alternative<std::shared_ptr<const NrbfClass>>(_storage);
    }
    bool IsArray() const {
        return std::holds_alternative<std::shared_ptr<const NrbfArray>>(_storage);
    }
    // The primitive type of a primitive value; nothing for null, text, classes and arrays.
    std::optional<NrbfPrimitiveType> Primitive() const;

    // Typed access: a value only when this is exactly that primitive.
    std::optional<bool> AsBoolean() const { return As<bool>(); }
    std::optional<uint8_t> AsByte() const { return As<uint8_t>(); }
    std::optional<int16_t> AsInt16() const { return As<int16_t>(); }
    std::optional<int32_t> AsInt32() const { return As<int32_t>(); }
    std::optional<int64_t> AsInt64() const { return As<int64_t>(); }
    std::optional<uint32_t> AsUInt32() const { return As<uint32_t>(); }
    std::optional<float> AsSingle() const { return As<float>(); }
    std::optional<double> AsDouble() const { return As<double>(); }
    template <typename T>
    std::optional<T> As() const {
        if (const T* v = std::get_if<T>(&_storage)) return *v;
        return std::nullopt;
    }
    // Null pointers when the value is not of that kind.
    const std::string* AsString() const { return std::get_if<std::string>(&_storage); }
    const NrbfClass* AsClass() const;
    const NrbfArray* AsArray() const;
    std::shared_ptr<const NrbfClass> ClassPointer() const;
    std::shared_ptr<const NrbfArray> ArrayPointer() const;
    // The "value__" of an enumeration record.
    std::optional<int32_t> AsEnum() const;

    const Storage& Raw() const { return _storage; }

    // Deep comparison; floating-point values compare by their bits.
    bool operator==(const NrbfValue& other) const;

  private:
    explicit NrbfValue(Storage storage) : _storage(std::move(storage)) {}

    Storage _storage;
};
