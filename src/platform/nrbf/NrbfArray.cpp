/*
 * Keeps a declared element type beside its values; Add appends without checking against that type.
 */
#include "platform/nrbf/NrbfArray.h"

#include <utility>

NrbfArray::NrbfArray(NrbfMemberType elementType, std::vector<NrbfValue> elements)
    : _elementType(std::move(elementType)), _elements(std::move(elements)) {}

NrbfArray& NrbfArray::Add(NrbfValue element) {
    _elements.push_back(std::move(element));
    return *this;
}
