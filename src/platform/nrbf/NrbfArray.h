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
    NrbfArray(const NrbfArray& other);
    NrbfArray(NrbfArray&& other) noexcept;
    NrbfArray& operator=(const NrbfArray& other);
    NrbfArray& operator=(NrbfArray&& other) noexcept;
    ~NrbfArray() = default;

    NrbfArray& Add(NrbfValue element);

    const NrbfMemberType& ElementType() const { return _elementType; }
    size_t Size() const { return _size; }
    const NrbfValue& operator[](size_t index) const { return _elements[index]; }
    std::span<const NrbfValue> Elements() const { return {_elements, _size}; }

    bool operator==(const NrbfArray& other) const;

private:
    friend class NrbfArena;  // makes the arrays of its block, with their elements in it
    friend class NrbfArrayNode;

    // An array whose elements live elsewhere (in an arena block).
    NrbfArray(NrbfMemberType elementType, NrbfValue* elements, size_t size);

    void Sync() {
        _elements = _heap.data();
        _size = _heap.size();
    }

    NrbfMemberType _elementType;
    NrbfValue* _elements = nullptr;  // _heap's, or in an arena block
    size_t _size = 0;
    std::vector<NrbfValue> _heap;  // empty in an arena
    bool _inArena = false;
};
