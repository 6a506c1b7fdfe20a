#include "platform/nrbf/NrbfGraphBuilder.h"

#include <algorithm>

#include "platform/nrbf/NrbfArena.h"

NrbfGraphBuilder::NrbfGraphBuilder(size_t expectedBytes)
    : _arena(NrbfArena::Create(expectedBytes)) {}

NrbfGraphBuilder::~NrbfGraphBuilder() {
    _arena->Release();
}

NrbfValue NrbfGraphBuilder::String(std::string_view text) {
    return _arena->Outer(NrbfArena::kStringTag, _arena->NewText(text));
}

NrbfValue NrbfGraphBuilder::Record(const std::shared_ptr<const NrbfClass::Layout>& layout,
                                   bool valueType, std::span<NrbfValue> values) {
    const std::shared_ptr<const NrbfClass::Layout>* pinned = nullptr;
    for (const auto& [address, pin] : _pins) {
        if (address == layout.get()) {
            pinned = pin;
            break;
        }
    }
    if (pinned == nullptr) {
        pinned = _arena->Pin(layout);
        _pins.emplace_back(layout.get(), pinned);
    }
    const size_t count = layout->members.size();
    NrbfClassNode* node = _arena->NewClass(pinned, count, valueType);
    NrbfValue* slots = NrbfArena::Slots(node);
    for (size_t i = 0; i < std::min(count, values.size()); ++i) {
        _arena->Store(node, slots[i], std::move(values[i]));
    }
    return _arena->Outer(NrbfArena::kClassTag, node);
}

NrbfValue NrbfGraphBuilder::Array(const NrbfMemberType& elementType, std::span<NrbfValue> elements,
                                  size_t length, const NrbfValue& padding) {
    length = std::max(length, elements.size());
    NrbfArrayNode* node = _arena->NewArray(elementType, length);
    NrbfValue* slots = NrbfArena::Slots(node);
    for (size_t i = 0; i < elements.size(); ++i) {
        _arena->Store(node, slots[i], std::move(elements[i]));
    }
    if (!padding.IsNull()) {
        for (size_t i = elements.size(); i < length; ++i) {
            _arena->Store(node, slots[i], NrbfValue(padding));
        }
    }
    return _arena->Outer(NrbfArena::kArrayTag, node);
}
