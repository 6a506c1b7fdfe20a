#include "platform/nrbf/NrbfValue.h"

#include <utility>

#include "platform/nrbf/NrbfArena.h"
#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"

NrbfValue NrbfValue::Text(uint8_t tag, std::string text) {
    return Adopt(tag, new NrbfTextNode(std::move(text)));
}

NrbfValue NrbfValue::Struct(NrbfClass value) {
    value.SetValueType(true);
    return Adopt(kClass, new NrbfClassNode(std::move(value)));
}

NrbfValue NrbfValue::Object(NrbfClass value) {
    value.SetValueType(false);
    return Adopt(kClass, new NrbfClassNode(std::move(value)));
}

NrbfValue NrbfValue::Enum(std::string className, std::string libraryName, int32_t value) {
    return Struct(NrbfClass(std::move(className), std::move(libraryName))
                      .Add("value__", NrbfValue::Int32(value)));
}

NrbfValue NrbfValue::Array(NrbfArray value) {
    return Adopt(kArray, new NrbfArrayNode(std::move(value)));
}

std::shared_ptr<const NrbfClass> NrbfValue::ClassPointer() const {
    const NrbfClass* cls = AsClass();
    if (cls == nullptr) return nullptr;
    // The deleter holds a copy of this value, and with it the node (and its graph).
    return std::shared_ptr<const NrbfClass>(cls, [hold = *this](const NrbfClass*) {});
}

std::shared_ptr<const NrbfArray> NrbfValue::ArrayPointer() const {
    const NrbfArray* array = AsArray();
    if (array == nullptr) return nullptr;
    return std::shared_ptr<const NrbfArray>(array, [hold = *this](const NrbfArray*) {});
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
    if (!HoldsNode()) return _bits == other._bits;
    if (_node == other._node) return true;
    if (_tag == kClass) return *AsClass() == *other.AsClass();
    if (_tag == kArray) return *AsArray() == *other.AsArray();
    return *TextOf() == *other.TextOf();
}
