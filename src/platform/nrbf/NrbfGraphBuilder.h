#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfMemberType.h"
#include "platform/nrbf/NrbfValue.h"

class NrbfArena;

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
    // An array of `length` slots (at least the elements): the elements, moved in, then copies
    // of `padding`.
    NrbfValue Array(const NrbfMemberType& elementType, std::span<NrbfValue> elements, size_t length,
                    const NrbfValue& padding = NrbfValue());

private:
    NrbfArena* _arena;
    // The layouts the block keeps, by address.
    std::vector<
        std::pair<const NrbfClass::Layout*, const std::shared_ptr<const NrbfClass::Layout>*>>
        _pins;
};
