/*
 * Represents generic lists as class instances with an _items array, an Int32 _size and an Int32
 * _version. Make settles the capacity, pads the array to it and names the class through ClassName
 * and AssemblyQualifiedName. Items goes the other way: it checks the members and returns a view of
 * the used slots, or a failure that says what was wrong. Lists made with capacity 0 share one
 * empty array per element type, kept in a static map under a mutex.
 */
#include "platform/nrbf/NrbfList.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"

namespace {

constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

// The one empty array of each element type that lists of capacity 0 share.
NrbfValue SharedEmptyArray(const NrbfMemberType& elementType) {
    static std::mutex mutex;
    static std::map<std::string, NrbfValue> arrays;
    // The library is part of the key, so classes of one name from two libraries get separate
    // arrays.
    const std::string key = elementType.Describe() + "|" + elementType.LibraryName();
    std::lock_guard lock(mutex);
    NrbfValue& slot = arrays[key];
    if (slot.IsNull()) slot = NrbfValue::Array(NrbfArray(elementType));
    return slot;
}

}  // namespace

std::string NrbfList::AssemblyQualifiedName(const NrbfMemberType& type) {
    const std::string system(NrbfLibrary::kSystem);
    switch (type.Binary()) {
        case NrbfBinaryType::Primitive:
            return "System." + std::string(NrbfPrimitiveName(type.PrimitiveType())) + ", " + system;
        case NrbfBinaryType::String:
            return "System.String, " + system;
        case NrbfBinaryType::Object:
            return "System.Object, " + system;
        case NrbfBinaryType::SystemClass:
            return type.ClassName() + ", " + system;
        case NrbfBinaryType::Class:
            // Only this case takes the library from the type; the other cases name the system
            // library.
            return type.ClassName() + ", " + type.LibraryName();
        case NrbfBinaryType::ObjectArray:
            return "System.Object[], " + system;
        case NrbfBinaryType::StringArray:
            return "System.String[], " + system;
        case NrbfBinaryType::PrimitiveArray:
            return "System." + std::string(NrbfPrimitiveName(type.PrimitiveType())) + "[], " +
                   system;
    }
    return {};
}

std::string NrbfList::ClassName(const NrbfMemberType& elementType) {
    // The inner brackets keep the commas of the qualified name apart from those between type
    // arguments.
    return std::string(kListPrefix) + AssemblyQualifiedName(elementType) + "]]";
}

bool NrbfList::IsListClassName(const std::string& className) {
    return className.starts_with(kListPrefix) && className.ends_with("]]");
}

NrbfValue NrbfList::Make(const NrbfMemberType& elementType, std::vector<NrbfValue> elements) {
    return Make(elementType, std::move(elements), Shape{});
}

NrbfValue NrbfList::Make(const NrbfMemberType& elementType, std::vector<NrbfValue> elements,
                         const Shape& shape) {
    // Counted before the resize below, which would otherwise add the padding to _size.
    const auto count = static_cast<int32_t>(elements.size());
    // Three elements with a capacity of 2 get 3 slots; with 8 they get 8, five of them padding.
    const int32_t capacity = shape.capacity < count ? count : shape.capacity;
    const int32_t version = shape.version < 0 ? count : shape.version;

    NrbfValue items;
    if (capacity == 0) {
        // Capacity is never below count, so there are no elements to lose here.
        items = SharedEmptyArray(elementType);
    } else {
        elements.resize(static_cast<size_t>(capacity), shape.padding);
        items = NrbfValue::Array(NrbfArray(elementType, std::move(elements)));
    }
    NrbfClass list(ClassName(elementType));
    // _items first and _size second is the order that Items reads by position.
    list.Add("_items", std::move(items));
    list.Add("_size", NrbfValue::Int32(count));
    list.Add("_version", NrbfValue::Int32(version));
    return NrbfValue::Object(std::move(list));
}

NrbfResult<std::span<const NrbfValue>> NrbfList::Items(const NrbfValue& list) {
    const NrbfClass* cls = list.AsClass();
    if (cls == nullptr)
        return NrbfFailure{"a list is expected, not " +
                           std::string(list.IsNull() ? "null" : "another value")};
    return Items(*cls);
}

NrbfResult<std::span<const NrbfValue>> NrbfList::Items(const NrbfClass& list) {
    // Lists have their members in this order; any other order is looked up by name.
    const bool usual =
        list.MemberCount() >= 2 && list.MemberName(0) == "_items" && list.MemberName(1) == "_size";
    const NrbfValue* items = usual ? &list.MemberValue(0) : list.Get("_items");
    const std::optional<int32_t> size =
        usual ? list.MemberValue(1).AsInt32() : list.GetInt32("_size");
    if (items == nullptr || !size) {
        return NrbfFailure{"the list " + list.ClassName() + " lacks _items or an Int32 _size"};
    }
    if (*size < 0) return NrbfFailure{"the list " + list.ClassName() + " has a negative _size"};
    if (items->IsNull()) {
        // A null _items passes as an empty list only when the size is 0 too.
        if (*size == 0) return std::span<const NrbfValue>();
        return NrbfFailure{"the list " + list.ClassName() + " has no _items but a _size of " +
                           std::to_string(*size)};
    }
    const NrbfArray* array = items->AsArray();
    if (array == nullptr)
        return NrbfFailure{"the _items of " + list.ClassName() + " is not an array"};
    // Negative sizes were turned away above, since -1 cast to size_t would be a huge number. A
    // size equal to the slot count is accepted.
    if (static_cast<size_t>(*size) > array->Size()) {
        return NrbfFailure{"the list " + list.ClassName() + " has a _size of " +
                           std::to_string(*size) + " beyond its " + std::to_string(array->Size()) +
                           " slots"};
    }
    // Leaves out the spare slots: a size of 3 over 8 slots gives 3 values. The view points into
    // the array's own elements, so it must not outlive them.
    return std::span<const NrbfValue>(array->Elements().data(), static_cast<size_t>(*size));
}
