#include "platform/nrbf/NrbfArray.h"

#include <utility>

NrbfArray::NrbfArray(NrbfMemberType elementType, std::vector<NrbfValue> elements)
    : _elementType(std::move(elementType)) {
    _elements.resize(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) _elements[i] = std::move(elements[i]);
}

NrbfArray& NrbfArray::Add(NrbfValue element) {
    _elements.push_back(std::move(element));
    return *this;
}

bool NrbfArray::operator==(const NrbfArray& other) const {
    if (this == &other) return true;
    return _elementType == other._elementType && _elements == other._elements;
}
