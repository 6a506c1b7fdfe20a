#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/nrbf/NrbfMemberType.h"
#include "platform/nrbf/NrbfResult.h"
#include "platform/nrbf/NrbfValue.h"

class NrbfClass;

// The system library's generic list as the format stores it: a class record
// "System.Collections.Generic.List`1[[<element type>]]" with the members `_items` (an array
// whose length is the capacity), `_size` (the elements in use) and `_version` (a change
// counter that readers ignore).
//   NrbfList::Make(NrbfMemberType::String(), {NrbfValue::String("tid.enemy.nebula")});
class NrbfList {
public:
    // How the list's array is laid out.
    struct Shape {
        int32_t capacity = -1;  // the array's length; -1 for the element count
        int32_t version = -1;   // `_version`; -1 for the element count (a list filled by adding)
        NrbfValue padding;      // the slots past the count: null, or a default value record
    };

    // "System.Int32, mscorlib, ..." or "Name, Library" for class types.
    static std::string AssemblyQualifiedName(const NrbfMemberType& type);
    static std::string ClassName(const NrbfMemberType& elementType);
    static bool IsListClassName(const std::string& className);

    // A list object. A list of capacity 0 shares one empty array per element type, as the
    // platform's lists do; every other list gets its own array.
    static NrbfValue Make(const NrbfMemberType& elementType, std::vector<NrbfValue> elements);
    static NrbfValue Make(const NrbfMemberType& elementType, std::vector<NrbfValue> elements,
                          const Shape& shape);

    // The elements in use: the first `_size` slots of `_items`, checked against the array.
    static NrbfResult<std::span<const NrbfValue>> Items(const NrbfValue& list);
    static NrbfResult<std::span<const NrbfValue>> Items(const NrbfClass& list);
};
