#include "platform/nrbf/NrbfValue.h"

#include <bit>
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

NrbfValue NrbfValue::Object(std::shared_ptr<const NrbfClass> value) {
    if (!value) return NrbfValue();
    return NrbfValue(Storage(std::move(value)));
}

NrbfValue NrbfValue::Enum(std::string className, std::string libraryName, int32_t value) {
    return Struct(NrbfClass(std::move(className), std::move(libraryName))
                      .Add("value__", NrbfValue::Int32(value)));
}

NrbfValue NrbfValue::Array(NrbfArray value) {
    return NrbfValue(Storage(std::make_shared<const NrbfArray>(std::move(value))));
}

NrbfValue NrbfValue::Array(std::shared_ptr<const NrbfArray> value) {
    if (!value) return NrbfValue();
    return NrbfValue(Storage(std::move(value)));
}

std::optional<NrbfPrimitiveType> NrbfValue::Primitive() const {
    // The alternatives from bool to uint64_t are in the order of their type codes, except
    // that code 4 is unused.
    static constexpr NrbfPrimitiveType kByIndex[] = {
        NrbfPrimitiveType::Boolean, NrbfPrimitiveType::Byte,     NrbfPrimitiveType::Char,
        NrbfPrimitiveType::Decimal, NrbfPrimitiveType::Double,   NrbfPrimitiveType::Int16,
        NrbfPrimitiveType::Int32,   NrbfPrimitiveType::Int64,    NrbfPrimitiveType::SByte,
        NrbfPrimitiveType::Single,  NrbfPrimitiveType::TimeSpan, NrbfPrimitiveType::DateTime,
        NrbfPrimitiveType::UInt16,  NrbfPrimitiveType::UInt32,   NrbfPrimitiveType::UInt64,
    };
    const size_t index = _storage.index();
    if (index >= 1 && index <= std::size(kByIndex)) return kByIndex[index - 1];
    return std::nullopt;
}

const NrbfClass* NrbfValue::AsClass() const {
    if (auto* p = std::get_if<std::shared_ptr<const NrbfClass>>(&_storage)) return p->get();
    return nullptr;
}

const NrbfArray* NrbfValue::AsArray() const {
    if (auto* p = std::get_if<std::shared_ptr<const NrbfArray>>(&_storage)) return p->get();
    return nullptr;
}

std::shared_ptr<const NrbfClass> NrbfValue::ClassPointer() const {
    if (auto* p = std::get_if<std::shared_ptr<const NrbfClass>>(&_storage)) return *p;
    return nullptr;
}

std::shared_ptr<const NrbfArray> NrbfValue::ArrayPointer() const {
    if (auto* p = std::get_if<std::shared_ptr<const NrbfArray>>(&_storage)) return *p;
    return nullptr;
}

std::optional<int32_t> NrbfValue::AsEnum() const {
    const NrbfClass* cls = AsClass();
    if (cls == nullptr || cls->MemberCount() != 1 || cls->MemberName(0) != "value__") {
        return std::nullopt;
    }
    return cls->MemberValue(0).AsInt32();
}

bool NrbfValue::operator==(const NrbfValue& other) const {
    if (_storage.index() != other._storage.index()) return false;
    return std::visit(
        [&other](const auto& mine) -> bool {
            using T = std::decay_t<decltype(mine)>;
            const T& theirs = std::get<T>(other._storage);
            if constexpr (std::is_same_v<T, float>) {
                return std::bit_cast<uint32_t>(mine) == std::bit_cast<uint32_t>(theirs);
            } else if constexpr (std::is_same_v<T, double>) {
                return std::bit_cast<uint64_t>(mine) == std::bit_cast<uint64_t>(theirs);
            } else if constexpr (std::is_same_v<T, std::shared_ptr<const NrbfClass>> ||
                                 std::is_same_v<T, std::shared_ptr<const NrbfArray>>) {
                return mine == theirs || (mine && theirs && *mine == *theirs);
            } else {
                return mine == theirs;
            }
        },
        _storage);
}
