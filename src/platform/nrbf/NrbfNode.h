#pragma once

#include <atomic>
#include <cstdint>

class NrbfArena;

// The shared heap object behind a text, class or array value: its header, in front of the
// std::string, NrbfClass or NrbfArray it holds. A node made on its own is counted by the values
// that refer to it. A node of an arena (the one block of a decoded or built graph) is counted
// through its arena instead: values outside the arena hold the arena, values inside it that
// refer to its own nodes hold nothing, so a graph's block is freed once nothing outside it
// refers to it, and a graph never keeps itself alive.
class NrbfNode {
public:
    enum class Kind : uint8_t { Text, Class, Array, Hold };

    NrbfNode(Kind kind, void* payload, NrbfArena* arena)
        : _payload(payload), _arena(arena), _kind(kind) {}
    NrbfNode(const NrbfNode&) = delete;
    NrbfNode& operator=(const NrbfNode&) = delete;

    // The std::string, NrbfClass or NrbfArray held.
    void* Payload() const { return _payload; }
    Kind GetKind() const { return _kind; }
    NrbfArena* Arena() const { return _arena; }

    // One more or one fewer reference from outside the node's arena (or to a lone node).
    static void Acquire(NrbfNode* node);
    static void Release(NrbfNode* node);

private:
    friend class NrbfArena;

    void* _payload;
    NrbfArena* _arena;  // null for a lone node
    std::atomic<int32_t> _refs{1};
    uint32_t _size = 0;  // arena nodes: the units of the block taken, values included
    Kind _kind;
    bool _foreign = false;  // arena nodes: some value of it holds a node outside the arena
};
