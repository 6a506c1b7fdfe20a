#include "platform/nrbf/NrbfArena.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

constexpr size_t RoundUp(size_t size, size_t align) {
    return (size + align - 1) / align * align;
}

// The blocks a thread keeps from the arenas it freed. A game saves and loads one graph after
// the other, each in a block of some tens of kilobytes; keeping two blocks spares the heap
// allocating and freeing them each time (blocks that large are slow to get and give back).
// Arenas freed after the thread's end has begun (graphs held by static objects) free their
// blocks themselves: tClosed, trivially destructible, stays valid to the very end.
thread_local bool tClosed = false;
struct SpareBlocks {
    static constexpr int kCount = 2;
    void* blocks[kCount] = {};
    ~SpareBlocks() {
        for (void*& block : blocks) {
            ::operator delete(block);
            block = nullptr;
        }
        tClosed = true;
    }
};
thread_local SpareBlocks tSpare;

// The shared texts of a thread (NrbfArena::SharedText): two ways a set, the most recently
// used first.
thread_local bool tTextsClosed = false;  // trivially destructible: valid to the thread's end
struct SharedTexts {
    static constexpr size_t kSets = 256;  // a power of two
    NrbfTextNode* nodes[2 * kSets] = {};
    ~SharedTexts() {
        tTextsClosed = true;
        for (NrbfTextNode*& node : nodes) {
            if (node != nullptr) NrbfNode::Release(node);
            node = nullptr;
        }
    }
};
thread_local SharedTexts tTexts;

}  // namespace

// --- NrbfNode ---------------------------------------------------------------------------------

void NrbfNode::Acquire(NrbfNode* node) {
    if (node->_arena != nullptr) {
        node->_arena->Acquire();
    } else {
        node->_refs.fetch_add(1, std::memory_order_relaxed);
    }
}

void NrbfNode::Release(NrbfNode* node) {
    if (node->_arena != nullptr) {
        node->_arena->Release();
    } else if (node->_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        NrbfArena::DeleteLone(node);
    }
}

// --- NrbfArena --------------------------------------------------------------------------------

NrbfArena* NrbfArena::Create(size_t firstBlockBytes) {
    return new NrbfArena(firstBlockBytes);
}

NrbfArena::NrbfArena(size_t firstBlockBytes) {
    AddBlock(std::max<size_t>(firstBlockBytes, 1024));
}

NrbfArena::~NrbfArena() {
    for (Block* block = _first; block != nullptr;) {
        char* data = reinterpret_cast<char*>(block) + kHeader;
        for (size_t at = 0; at < block->used;) {
            auto* node = reinterpret_cast<NrbfNode*>(data + at);
            at += size_t{node->_size} * kAlign;
            Destroy(node);
        }
        Block* next = block->next;
        GiveBack(block);
        block = next;
    }
}

NrbfArena::Block* NrbfArena::TakeBlock(size_t size) {
    if (!tClosed) {
        for (void*& spare : tSpare.blocks) {
            auto* block = static_cast<Block*>(spare);
            if (block != nullptr && block->capacity >= size) {
                spare = nullptr;
                return block;
            }
        }
    }
    auto* block = static_cast<Block*>(::operator new(kHeader + size));
    block->capacity = size;
    return block;
}

void NrbfArena::GiveBack(Block* block) {
    if (!tClosed && block->capacity <= kMaxSpareBlock) {
        // Into a free place, else in place of the smallest block smaller than this one.
        void** target = nullptr;
        for (void*& spare : tSpare.blocks) {
            const auto* kept = static_cast<const Block*>(spare);
            if (kept == nullptr) {
                target = &spare;
                break;
            }
            if (kept->capacity < block->capacity &&
                (target == nullptr ||
                 kept->capacity < static_cast<const Block*>(*target)->capacity)) {
                target = &spare;
            }
        }
        if (target != nullptr) {
            void* replaced = *target;
            *target = block;
            block = static_cast<Block*>(replaced);
            if (block == nullptr) return;
        }
    }
    ::operator delete(block);
}

void NrbfArena::AddBlock(size_t size) {
    Block* block = TakeBlock(size);
    block->next = nullptr;
    block->used = 0;
    if (_current != nullptr) {
        _current->next = block;
    } else {
        _first = block;
    }
    _current = block;
}

void* NrbfArena::Allocate(size_t size) {
    if (_current->capacity - _current->used < size) {
        AddBlock(std::max(size, 2 * _current->capacity));
    }
    char* at = reinterpret_cast<char*>(_current) + kHeader + _current->used;
    _current->used += size;
    return at;
}

void NrbfArena::Destroy(NrbfNode* node) {
    // Values in the slots that refer to this arena's own nodes hold nothing; the others
    // (a built graph may refer to lone nodes) are given back.
    auto releaseForeign = [this](NrbfValue* slots, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            NrbfNode* target = NodeOf(slots[i]);
            if (target != nullptr && target->_arena != this) slots[i].~NrbfValue();
        }
    };
    switch (node->_kind) {
        case NrbfNode::Kind::Text:
            static_cast<NrbfTextNode*>(node)->~NrbfTextNode();
            break;
        case NrbfNode::Kind::Class: {
            // Nothing else to end: an arena's instance keeps its layout in the arena's pins and
            // its values in the block (its own layout and value list stay empty).
            auto* cls = static_cast<NrbfClassNode*>(node);
            if (node->_foreign) releaseForeign(cls->cls._values, cls->cls._count);
            break;
        }
        case NrbfNode::Kind::Array: {
            auto* array = static_cast<NrbfArrayNode*>(node);
            if (node->_foreign) releaseForeign(array->array._elements, array->array._size);
            array->~NrbfArrayNode();
            break;
        }
        case NrbfNode::Kind::Hold:
            NrbfNode::Release(static_cast<NrbfHoldNode*>(node)->Held());
            break;
    }
}

NrbfTextNode* NrbfArena::NewText(std::string text) {
    constexpr size_t size = RoundUp(sizeof(NrbfTextNode), kAlign);
    auto* node = new (Allocate(size)) NrbfTextNode(this, std::move(text));
    node->_size = static_cast<uint32_t>(size / kAlign);
    return node;
}

NrbfClassNode* NrbfArena::NewClass(const std::shared_ptr<const NrbfClass::Layout>* pinned,
                                   size_t count, bool valueType) {
    constexpr size_t head = RoundUp(sizeof(NrbfClassNode), alignof(NrbfValue));
    const size_t size = RoundUp(head + count * sizeof(NrbfValue), kAlign);
    char* memory = static_cast<char*>(Allocate(size));
    auto* values = reinterpret_cast<NrbfValue*>(memory + head);
    for (size_t i = 0; i < count; ++i) new (values + i) NrbfValue();
    auto* node = new (memory) NrbfClassNode(this, pinned, values, valueType);
    node->_size = static_cast<uint32_t>(size / kAlign);
    return node;
}

NrbfArrayNode* NrbfArena::NewArray(NrbfMemberType elementType, size_t count) {
    constexpr size_t head = RoundUp(sizeof(NrbfArrayNode), alignof(NrbfValue));
    const size_t size = RoundUp(head + count * sizeof(NrbfValue), kAlign);
    char* memory = static_cast<char*>(Allocate(size));
    auto* values = reinterpret_cast<NrbfValue*>(memory + head);
    for (size_t i = 0; i < count; ++i) new (values + i) NrbfValue();
    auto* node = new (memory) NrbfArrayNode(this, std::move(elementType), values, count);
    node->_size = static_cast<uint32_t>(size / kAlign);
    return node;
}

NrbfTextNode* NrbfArena::SharedText(std::string_view text) {
    if (text.size() > kMaxSharedText || tTextsClosed) return nullptr;
    const size_t set = NrbfQuickHash(text.data(), text.size()) & (SharedTexts::kSets - 1);
    NrbfTextNode** way = &tTexts.nodes[2 * set];
    if (way[0] == nullptr || way[0]->text != text) {
        if (way[1] != nullptr && way[1]->text == text) {
            std::swap(way[0], way[1]);
        } else {
            // The less recently used one goes; the new text comes first.
            if (way[1] != nullptr) NrbfNode::Release(way[1]);
            way[1] = way[0];
            way[0] = new NrbfTextNode(std::string(text));  // the thread's reference
        }
    }
    NrbfNode::Acquire(way[0]);  // the caller's
    return way[0];
}

void NrbfArena::Hold(NrbfNode* node) {
    constexpr size_t size = RoundUp(sizeof(NrbfHoldNode), kAlign);
    auto* hold = new (Allocate(size)) NrbfHoldNode(this, node);
    hold->_size = static_cast<uint32_t>(size / kAlign);
}

const std::shared_ptr<const NrbfClass::Layout>* NrbfArena::Pin(
    std::shared_ptr<const NrbfClass::Layout> layout) {
    return &_pins.emplace_back(std::move(layout));
}

void NrbfArena::DeleteLone(NrbfNode* node) {
    switch (node->GetKind()) {
        case NrbfNode::Kind::Text:
            delete static_cast<NrbfTextNode*>(node);
            break;
        case NrbfNode::Kind::Class:
            delete static_cast<NrbfClassNode*>(node);
            break;
        case NrbfNode::Kind::Array:
            delete static_cast<NrbfArrayNode*>(node);
            break;
        case NrbfNode::Kind::Hold:
            break;  // only in arenas
    }
}
