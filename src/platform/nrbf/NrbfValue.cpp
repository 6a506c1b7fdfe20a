#include "platform/nrbf/NrbfValue.h"

#include <utility>

#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"

NrbfValue NrbfValue::Struct(NrbfClass value) {
    value.SetValueType(true);
    return Object(std::make_shared<const NrbfClass>(std::move(value)));
}

NrbfValue NrbfValue::Object(NrbfClass value) {
    value.SetValueType(false);
    return Object(std::make_shared<const NrbfClass>(std::move(value)));
}

NrbfValue NrbfValue::Object(std::shared_ptr<const NrbfClass> value) {
    NrbfValue result;
    if (!value) return result;
    new (&result._class) std::shared_ptr<const NrbfClass>(std::move(value));
    result._tag = kClass;
    return result;
}

NrbfValue NrbfValue::Enum(std::string className, std::string libraryName, int32_t value) {
    return Struct(NrbfClass(std::move(className), std::move(libraryName))
                      .Add("value__", NrbfValue::Int32(value)));
}

NrbfValue NrbfValue::Array(NrbfArray value) {
    return Array(std::make_shared<const NrbfArray>(std::move(value)));
}

NrbfValue NrbfValue::Array(std::shared_ptr<const NrbfArray> value) {
    NrbfValue result;
    if (!value) return result;
    new (&result._array) std::shared_ptr<const NrbfArray>(std::move(value));
    result._tag = kArray;
    return result;
}

std::optional<int32_t> NrbfValue::AsEnum() const {
    const NrbfClass* cls = AsClass();
    if (cls == nullptr || cls->MemberCount() != 1 || cls->MemberName(0) != "value__") {
        return std::nullopt;
    }
    return cls->MemberValue(0).AsInt32();
}

bool NrbfValue::operator==(const NrbfValue& other) const {
    if (_tag != other._tag) return false;
    if (HoldsText()) return _text == other._text;
    if (_tag == kClass) return _class == other._class || *_class == *other._class;
    if (_tag == kArray) return _array == other._array || *_array == *other._array;
    return _bits == other._bits;
}
