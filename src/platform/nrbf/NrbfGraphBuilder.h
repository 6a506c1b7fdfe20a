#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfMemberType.h"
#include "platform/nrbf/NrbfValue.h"

class NrbfArena;
class NrbfNode;

// Builds the records of one graph in one block of memory: a record, an array or a text costs a
// few pointer bumps instead of heap allocations, and the graph is freed as a whole. The values
// it gives are ordinary values, which keep the block alive; a graph built this way is written
// and compared like any other. Values of lone nodes (NrbfValue::Object, ...) may be put in its
// records; values of another builder's graph may too, as long as that graph does not refer
// back to this one (two blocks that hold each other are never freed).
//   NrbfGraphBuilder graph;
//   NrbfValue members[] = {graph.String("ShipDie01"), NrbfValue::Int32(3)};
//   NrbfValue record = graph.Record(layout, /*valueType=*/false, members);
class NrbfGraphBuilder {
public:
    // `expectedBytes`: about the memory the graph takes, for the first block.
    explicit NrbfGraphBuilder(size_t expectedBytes = 16384);
    ~NrbfGraphBuilder();
    NrbfGraphBuilder(const NrbfGraphBuilder&) = delete;
    NrbfGraphBuilder& operator=(const NrbfGraphBuilder&) = delete;

    NrbfValue String(std::string_view text);
    // An instance of `layout` with these member values, moved in; missing ones are null and
    // values beyond the layout's members are dropped.
    NrbfValue Record(const std::shared_ptr<const NrbfClass::Layout>& layout, bool valueType,
                     std::span<NrbfValue> values);
    // Another value of the same object or text, as a copy is; for a value of this graph it
    // costs no count on the block.
    NrbfValue Share(const NrbfValue& value);
    // An array of `length` slots (at least the elements): the elements, moved in, then copies
    // of `padding`.
    NrbfValue Array(const NrbfMemberType& elementType, std::span<NrbfValue> elements, size_t length,
                    const NrbfValue& padding = NrbfValue());

private:
    // A value of one of the block's nodes, holding one of the holds taken ahead.
    NrbfValue Hand(uint8_t tag, NrbfNode* node);
    void Store(NrbfNode* owner, NrbfValue& slot, NrbfValue&& value);

    // Holds on the block are taken ahead, kPrepaid at a time, and kept here as spares: a value
    // given out takes one, a value of the block put into a record gives its hold back (copies
    // included), both without touching the block's own count, which is atomic and cost more
    // than building the records. At any time the block's count is the holds of the values
    // alive outside it plus the builder's (its own and the spares); the builder gives its
    // holds back at its end.
    static constexpr int64_t kPrepaid = int64_t{1} << 40;

    NrbfArena* _arena;
    int64_t _spare = 0;
    // The layouts the block keeps, by address.
    std::vector<
        std::pair<const NrbfClass::Layout*, const std::shared_ptr<const NrbfClass::Layout>*>>
        _pins;
};
