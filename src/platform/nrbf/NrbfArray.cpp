#include "platform/nrbf/NrbfArray.h"

#include <utility>

NrbfArray::NrbfArray(NrbfMemberType elementType, std::vector<NrbfValue> elements)
    : _elementType(std::move(elementType)), _heap(std::move(elements)) {
    Sync();
}

NrbfArray::NrbfArray(NrbfMemberType elementType, NrbfValue* elements, size_t size)
    : _elementType(std::move(elementType)), _elements(elements), _size(size), _inArena(true) {}

NrbfArray::NrbfArray(const NrbfArray& other)
    : _elementType(other._elementType), _heap(other._elements, other._elements + other._size) {
    Sync();
}

NrbfArray::NrbfArray(NrbfArray&& other) noexcept : _elementType(other._elementType) {
    if (other._inArena) {
        _heap.assign(other._elements, other._elements + other._size);
    } else {
        _heap = std::move(other._heap);
        other._heap.clear();
        other.Sync();
    }
    Sync();
}

NrbfArray& NrbfArray::operator=(const NrbfArray& other) {
    if (this != &other) *this = NrbfArray(other);
    return *this;
}

NrbfArray& NrbfArray::operator=(NrbfArray&& other) noexcept {
    if (this == &other) return *this;
    NrbfArray moved(std::move(other));
    std::swap(_elementType, moved._elementType);
    std::swap(_heap, moved._heap);
    _inArena = false;
    Sync();
    return *this;
}

NrbfArray& NrbfArray::Add(NrbfValue element) {
    _heap.push_back(std::move(element));
    Sync();
    return *this;
}

bool NrbfArray::operator==(const NrbfArray& other) const {
    if (this == &other) return true;
    if (!(_elementType == other._elementType) || _size != other._size) return false;
    for (size_t i = 0; i < _size; ++i) {
        if (!(_elements[i] == other._elements[i])) return false;
    }
    return true;
}
