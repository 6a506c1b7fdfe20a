/*
 * Builds, reads and compares the values that hold shared objects: a factory settles a class's
 * value-type flag while it still owns the instance, then puts it behind a pointer to const, which
 * the accessors hand back.
 */
#include "platform/nrbf/NrbfValue.h"

#include <utility>

#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"

NrbfValue NrbfValue::Struct(NrbfClass value) {
    value.SetValueType(true);
    return NrbfValue(Storage(std::make_shared<const NrbfClass>(std::move(value))));
}

NrbfValue NrbfValue::Object(NrbfClass value) {
    value.SetValueType(false);
    return NrbfValue(Storage(std::make_shared<const NrbfClass>(std::move(value))));
}

NrbfValue NrbfValue::Enum(std::string className, std::string libraryName, int32_t value) {
    return Struct(NrbfClass(std::move(className), std::move(libraryName))
                      .Add("value__", NrbfValue::Int32(value)));
}

NrbfValue NrbfValue::Array(NrbfArray value) {
    return NrbfValue(Storage(std::make_shared<const NrbfArray>(std::move(value))));
}

// Returned by reference, so looking at a value touches no reference count; the static empty
// pointer stands in for the other kinds.
const std::shared_ptr<const NrbfClass>& NrbfValue::ClassPointer() const {
    static const ClassPtr kNone;
    const ClassPtr* cls = std::get_if<ClassPtr>(&_storage);
    return cls != nullptr ? *cls : kNone;
}

const std::shared_ptr<const NrbfArray>& NrbfValue::ArrayPointer() const {
    static const ArrayPtr kNone;
    const ArrayPtr* array = std::get_if<ArrayPtr>(&_storage);
    return array != nullptr ? *array : kNone;
}

// The class may be a value type or not; if its one member "value__" holds an Int64, AsInt32 gives
// nothing and so does this.
std::optional<int32_t> NrbfValue::AsEnum() const {
    const NrbfClass* cls = AsClass();
    if (cls == nullptr || cls->MemberCount() != 1 || cls->MemberName(0) != "value__") {
        return std::nullopt;
    }
    return cls->MemberValue(0).AsInt32();
}

bool NrbfValue::operator==(const NrbfValue& other) const {
    // Objects compare by content; the same object is equal to itself without a look inside.
    const NrbfClass* cls = AsClass();
    const NrbfClass* otherClass = other.AsClass();
    if (cls != nullptr && otherClass != nullptr) return cls == otherClass || *cls == *otherClass;
    const NrbfArray* array = AsArray();
    const NrbfArray* otherArray = other.AsArray();
    if (array != nullptr && otherArray != nullptr) {
        return array == otherArray || *array == *otherArray;
    }
    // The variant compares which alternative it holds first, so a class differs from null; Int32 1
    // and Int64 1 differ by the type in Bits.
    return _storage == other._storage;
}
