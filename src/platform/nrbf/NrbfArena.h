#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfMemberType.h"
#include "platform/nrbf/NrbfNode.h"
#include "platform/nrbf/NrbfValue.h"

// The nodes that hold text, class instances and arrays.
class NrbfTextNode : public NrbfNode {
public:
    explicit NrbfTextNode(std::string value) : NrbfTextNode(nullptr, std::move(value)) {}
    NrbfTextNode(NrbfArena* arena, std::string value)
        : NrbfNode(Kind::Text, &text, arena), text(std::move(value)) {}
    std::string text;
};

class NrbfClassNode : public NrbfNode {
public:
    // A lone instance.
    explicit NrbfClassNode(NrbfClass value)
        : NrbfNode(Kind::Class, &cls, nullptr), cls(std::move(value)) {}
    // An instance of an arena, its values in the block.
    NrbfClassNode(NrbfArena* arena, const std::shared_ptr<const NrbfClass::Layout>* pinned,
                  NrbfValue* values, bool valueType)
        : NrbfNode(Kind::Class, &cls, arena), cls(pinned, values, valueType) {}
    NrbfClass cls;
};

class NrbfArrayNode : public NrbfNode {
public:
    explicit NrbfArrayNode(NrbfArray value)
        : NrbfNode(Kind::Array, &array, nullptr), array(std::move(value)) {}
    NrbfArrayNode(NrbfArena* arena, NrbfMemberType elementType, NrbfValue* elements, size_t size)
        : NrbfNode(Kind::Array, &array, arena), array(std::move(elementType), elements, size) {}
    NrbfArray array;
};

// An arena's hold on a lone node (a shared text), given back when the arena goes.
class NrbfHoldNode : public NrbfNode {
public:
    NrbfHoldNode(NrbfArena* arena, NrbfNode* node) : NrbfNode(Kind::Hold, node, arena) {}
    NrbfNode* Held() const { return static_cast<NrbfNode*>(Payload()); }
};

// The block of one graph: its nodes, with the values of its classes and arrays, one after the
// other in a few large allocations, so that a graph of hundreds of records costs a few heap
// allocations (and its long texts) instead of hundreds; it is freed as a whole once nothing
// outside it refers to it (see NrbfNode). Used by the reader and NrbfGraphBuilder.
class NrbfArena {
public:
    // A new arena, held once by the caller (who gives the hold back with Release).
    static NrbfArena* Create(size_t firstBlockBytes);
    NrbfArena(const NrbfArena&) = delete;
    NrbfArena& operator=(const NrbfArena&) = delete;

    void Acquire() { _refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() { Release(1); }
    // Many holds at once (a builder takes them ahead, see NrbfGraphBuilder).
    void Acquire(int64_t count) { _refs.fetch_add(count, std::memory_order_relaxed); }
    void Release(int64_t count) {
        if (_refs.fetch_sub(count, std::memory_order_acq_rel) == count) delete this;
    }

    // New nodes; their slots are null. Nothing holds them yet: a value for outside the arena
    // takes a hold (Outer), a value in one of its slots takes none (Inner).
    NrbfTextNode* NewText(std::string text);
    NrbfTextNode* NewText(std::string_view text) { return NewText(std::string(text)); }
    // `pinned` is one of this arena's pins.
    NrbfClassNode* NewClass(const std::shared_ptr<const NrbfClass::Layout>* pinned, size_t count,
                            bool valueType);
    NrbfArrayNode* NewArray(NrbfMemberType elementType, size_t count);
    // A lone text node holding `text`, with one reference for the caller: the thread's node
    // of that text when it has one, else a new one that the thread keeps too (a game's files
    // repeat the same names over and over). Null for texts longer than kMaxSharedText.
    static constexpr size_t kMaxSharedText = 64;
    static NrbfTextNode* SharedText(std::string_view text);
    // Takes over the caller's reference to a lone node, until the arena goes.
    void Hold(NrbfNode* node);
    // Puts a value of `node` (a text, class or array) in a null slot of `owner`, a node of
    // this arena: uncounted for a node of this arena, else counted, as Store does.
    void Link(NrbfNode* owner, NrbfValue& slot, uint8_t tag, NrbfNode* node) {
        slot._tag = tag;
        slot._node = node;
        if (node->Arena() != this) {
            NrbfNode::Acquire(node);
            owner->_foreign = true;
        }
    }
    // The same, taking over the caller's reference to a lone node.
    void LinkTaken(NrbfNode* owner, NrbfValue& slot, uint8_t tag, NrbfNode* node) {
        slot._tag = tag;
        slot._node = node;
        if (node->Arena() != this) owner->_foreign = true;
    }
    // A value that takes over the caller's reference to a lone node.
    static NrbfValue Taken(uint8_t tag, NrbfNode* node) { return NrbfValue::Adopt(tag, node); }

    // Keeps a class layout as long as the arena; the pin stays at its address.
    const std::shared_ptr<const NrbfClass::Layout>* Pin(
        std::shared_ptr<const NrbfClass::Layout> layout);

    // The slots of a class or an array of this arena, to be filled in.
    static NrbfValue* Slots(NrbfClassNode* node) { return node->cls._values; }
    static NrbfValue* Slots(NrbfArrayNode* node) { return node->array._elements; }

    // Values of a node: the tag is the value's kind (text, decimal, class or array).
    static constexpr uint8_t kStringTag = NrbfValue::kString;
    static constexpr uint8_t kDecimalTag = static_cast<uint8_t>(NrbfPrimitiveType::Decimal);
    static constexpr uint8_t kClassTag = NrbfValue::kClass;
    static constexpr uint8_t kArrayTag = NrbfValue::kArray;
    static NrbfValue Inner(uint8_t tag, NrbfNode* node) { return NrbfValue::Adopt(tag, node); }
    // A node of the arena holds the arena; a lone node (a shared text) holds itself, so that
    // releasing the value never takes from the arena a reference it did not give.
    static NrbfValue Outer(uint8_t tag, NrbfNode* node) {
        NrbfNode::Acquire(node);
        return NrbfValue::Adopt(tag, node);
    }
    // The node of a text, class or array value; null for the others.
    static NrbfNode* NodeOf(const NrbfValue& value) {
        return value.HoldsNode() ? value._node : nullptr;
    }
    static uint8_t TagOf(const NrbfValue& value) { return value._tag; }
    // Puts a fixed-size primitive (its bytes in machine order) in a null slot.
    static void SetScalar(NrbfValue& slot, NrbfPrimitiveType type, uint64_t bits) {
        slot._tag = static_cast<uint8_t>(type);
        slot._bits = bits;
    }

    // Puts a value in a null slot of `owner`, a node of this arena. A value of this arena's
    // own nodes is kept without its hold, which the caller gets back: true then (a graph
    // holds nothing of itself). Any other keeps its hold, which the arena gives back when it
    // goes. Two arenas must not come to hold each other this way: such a pair is never freed.
    bool Store(NrbfNode* owner, NrbfValue& slot, NrbfValue&& value) {
        // The slot is null: the value's fields move over as they are.
        slot._tag = value._tag;
        slot._bits = value._bits;
        value._tag = NrbfValue::kNull;
        value._bits = 0;
        if (!slot.HoldsNode()) return false;
        if (slot._node->Arena() == this) return true;
        owner->_foreign = true;
        return false;
    }

    // Deletes a node made on its own once its last reference is gone.
    static void DeleteLone(NrbfNode* node);

private:
    struct Block {
        Block* next;
        size_t capacity;
        size_t used;
    };
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kHeader = (sizeof(Block) + kAlign - 1) / kAlign * kAlign;

    // The largest block a thread keeps for its next arena.
    static constexpr size_t kMaxSpareBlock = size_t{1} << 20;

    explicit NrbfArena(size_t firstBlockBytes);
    ~NrbfArena();

    // Room for one node of `size` bytes (a multiple of kAlign); its size is noted in the node.
    void* Allocate(size_t size);
    void AddBlock(size_t size);
    void Destroy(NrbfNode* node);
    // A block of at least `size` bytes of data: one the thread kept, or a new one.
    static Block* TakeBlock(size_t size);
    // Frees a block, or keeps it for the thread's next arena.
    static void GiveBack(Block* block);

    std::atomic<int64_t> _refs{1};
    Block* _first = nullptr;
    Block* _current = nullptr;
    std::deque<std::shared_ptr<const NrbfClass::Layout>> _pins;
};
