/*
 * Builds graph nodes in one arena and counts the holds on it locally. Hand gives a new value one
 * prepaid hold out of _spare; Store fills a slot and, when the value's node lives in this arena,
 * returns that hold to _spare. Children are therefore built first and then moved into Record or
 * Array, whose result can be a child in turn.
 */
#include "platform/nrbf/NrbfGraphBuilder.h"

#include <algorithm>

#include "platform/nrbf/NrbfArena.h"

NrbfGraphBuilder::NrbfGraphBuilder(size_t expectedBytes)
    : _arena(NrbfArena::Create(expectedBytes)) {}

NrbfGraphBuilder::~NrbfGraphBuilder() {
    // After one value handed out, the count is 2^40 + 1 and _spare is 2^40 - 1: releasing 2^40
    // leaves the one hold that keeps the block alive for that value.
    _arena->Release(_spare + 1);  // the spares and the builder's own hold
}

NrbfValue NrbfGraphBuilder::Hand(uint8_t tag, NrbfNode* node) {
    if (_spare == 0) {
        _arena->Acquire(kPrepaid);
        _spare = kPrepaid;
    }
    --_spare;
    return NrbfArena::Taken(tag, node);
}

void NrbfGraphBuilder::Store(NrbfNode* owner, NrbfValue& slot, NrbfValue&& value) {
    if (_arena->Store(owner, slot, std::move(value))) ++_spare;
}

NrbfValue NrbfGraphBuilder::String(std::string_view text) {
    if (NrbfTextNode* shared = NrbfArena::SharedText(text)) {
        return NrbfArena::Taken(NrbfArena::kStringTag, shared);
    }
    return Hand(NrbfArena::kStringTag, _arena->NewText(text));
}

NrbfValue NrbfGraphBuilder::Record(const std::shared_ptr<const NrbfClass::Layout>& layout,
                                   bool valueType, std::span<NrbfValue> values) {
    // Records of one layout mostly come in runs: the last one is looked at first.
    const std::shared_ptr<const NrbfClass::Layout>* pinned = nullptr;
    if (!_pins.empty() && _pins.back().first == layout.get()) {
        pinned = _pins.back().second;
    } else {
        for (auto& entry : _pins) {
            if (entry.first == layout.get()) {
                // Moves the match to the back, where the next record of this layout finds it
                // first.
                std::swap(entry, _pins.back());
                pinned = _pins.back().second;
                break;
            }
        }
        if (pinned == nullptr) {
            // The pin keeps the layout alive, so its address cannot come to mean another layout
            // while it serves as the key.
            pinned = _arena->Pin(layout);
            _pins.emplace_back(layout.get(), pinned);
        }
    }
    const size_t count = layout->members.size();
    NrbfClassNode* node = _arena->NewClass(pinned, count, valueType);
    NrbfValue* slots = NrbfArena::Slots(node);
    for (size_t i = 0; i < std::min(count, values.size()); ++i) {
        Store(node, slots[i], std::move(values[i]));
    }
    return Hand(NrbfArena::kClassTag, node);
}

NrbfValue NrbfGraphBuilder::Share(const NrbfValue& value) {
    NrbfNode* node = NrbfArena::NodeOf(value);
    if (node != nullptr && node->Arena() == _arena) return Hand(NrbfArena::TagOf(value), node);
    return value;
}

NrbfValue NrbfGraphBuilder::Array(const NrbfMemberType& elementType, std::span<NrbfValue> elements,
                                  size_t length, const NrbfValue& padding) {
    // Two elements with a length of 4 leave slots 2 and 3 for padding; a length of 1 is raised to
    // 2.
    length = std::max(length, elements.size());
    NrbfArrayNode* node = _arena->NewArray(elementType, length);
    NrbfValue* slots = NrbfArena::Slots(node);
    for (size_t i = 0; i < elements.size(); ++i) {
        Store(node, slots[i], std::move(elements[i]));
    }
    if (!padding.IsNull()) {
        for (size_t i = elements.size(); i < length; ++i) {
            // For padding that is a node of this block, Share takes a spare hold and Store gives
            // it back, so repeating it uses up no holds.
            Store(node, slots[i], Share(padding));
        }
    }
    return Hand(NrbfArena::kArrayTag, node);
}
