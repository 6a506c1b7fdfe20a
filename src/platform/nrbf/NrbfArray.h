#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/nrbf/NrbfMemberType.h"
#include "platform/nrbf/NrbfValue.h"

// A single-dimension array of a record graph with its declared element type. The writer picks
// the record by element type: a primitive array for primitives, a string array for text, an
// object array for Object, and a typed binary array for classes.
//   NrbfArray(NrbfMemberType::Primitive(NrbfPrimitiveType::Int32))
//       .Add(NrbfValue::Int32(1)).Add(NrbfValue::Int32(3));
class NrbfArray {
public:
    explicit NrbfArray(NrbfMemberType elementType, std::vector<NrbfValue> elements = {});

    NrbfArray& Add(NrbfValue element);

    const NrbfMemberType& ElementType() const { return _elementType; }
    size_t Size() const { return _elements.size(); }
    const NrbfValue& operator[](size_t index) const { return _elements[index]; }
    std::span<const NrbfValue> Elements() const { return _elements; }

    bool operator==(const NrbfArray&) const = default;

private:
    friend class NrbfReader;  // fills in the elements of the arrays it reads

    NrbfMemberType _elementType;
    std::vector<NrbfValue> _elements;
};
