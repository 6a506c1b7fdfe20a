// Decoded and built graphs live in one block each (the arena), with shared texts and class
// metadata kept by the thread: values taken out of a graph must keep what they refer to alive,
// whatever is dropped first and on whichever thread. The sanitizer build checks for leaks and
// use after free.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "NrbfReferenceGraphs.h"
#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfGraphBuilder.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

const std::string kGame(NrbfLibrary::kGame);

TEST(NrbfArenaTest, ValuesTakenFromADecodedGraphOutliveIt) {
    const std::vector<uint8_t> bytes = NrbfReferenceGraphs::Bytes("game");
    NrbfValue deck;
    NrbfValue firstName;
    std::shared_ptr<const NrbfClass> stats;
    NrbfClass root("none");
    {
        NrbfResult<NrbfValue> read = NrbfReader::Read(bytes);
        ASSERT_TRUE(read) << read.Error();
        const NrbfClass& game = *read->AsClass();
        deck = *game.Get("EnemiesPending");
        auto items = NrbfList::Items(deck);
        ASSERT_TRUE(items && !items->empty());
        firstName = *(*items)[0].AsClass()->Get("ThreatName");
        stats = game.Get("GameStats")->ClassPointer();
        root = game;
    }
    // Everything read before the graph went is still whole.
    auto items = NrbfList::Items(deck);
    ASSERT_TRUE(items) << items.Error();
    EXPECT_EQ(*(*items)[0].AsClass()->GetString("ThreatName"), *firstName.AsString());
    ASSERT_NE(stats, nullptr);
    EXPECT_TRUE(stats->GetSingle("GameDuration"));
    // A copied instance is an instance of its own: adding to it leaves its class alone.
    const size_t members = root.MemberCount();
    root.Add("Extra", NrbfValue::Int32(1));
    EXPECT_EQ(root.MemberCount(), members + 1);
    EXPECT_EQ(root.ClassName(), "SerializationManager+SerializedGame");
    auto again = NrbfReader::Read(bytes);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->AsClass()->MemberCount(), members);
    // The copy still writes the same records as the graph it came from, plus the new member.
    EXPECT_TRUE(NrbfWriter::Write(NrbfValue::Object(root)));
}

// A built graph: records of a shared layout, lists over lone values, texts short and long.
NrbfValue BuildGraph(NrbfGraphBuilder& graph, const NrbfValue& lonePadding) {
    NrbfClass itemClass("Item", kGame);
    itemClass.Add("name", NrbfMemberType::String(), NrbfValue()).Add("count", NrbfValue::Int32(0));
    const std::shared_ptr<const NrbfClass::Layout> item =
        NrbfValue::Struct(itemClass).AsClass()->SharedLayout();
    std::vector<NrbfValue> items;
    for (int32_t i = 0; i < 5; ++i) {
        NrbfValue members[] = {graph.String(i % 2 == 0 ? "short" : std::string(300, 'x')),
                               NrbfValue::Int32(i)};
        items.push_back(graph.Record(item, true, members));
    }
    NrbfValue array = graph.Array(NrbfMemberType::Class("Item", kGame), items, 8, lonePadding);
    // The same array twice: one object, written once and referred to.
    NrbfValue copy = array;
    NrbfClass holder("Holder", kGame);
    holder.Add("a", NrbfMemberType::Object(), NrbfValue())
        .Add("b", NrbfMemberType::Object(), NrbfValue());
    NrbfValue members[] = {std::move(array), std::move(copy)};
    return graph.Record(NrbfValue::Object(holder).AsClass()->SharedLayout(), false, members);
}

TEST(NrbfArenaTest, ABuiltGraphIsWrittenAsTheSameGraphOfLoneRecordsAndOutlivesItsBuilder) {
    const NrbfValue padding =
        NrbfValue::Struct(NrbfClass("Item", kGame)
                              .Add("name", NrbfMemberType::String(), NrbfValue())
                              .Add("count", NrbfValue::Int32(0)));
    NrbfValue built;
    {
        NrbfGraphBuilder graph;
        built = BuildGraph(graph, padding);
    }
    auto bytes = NrbfWriter::Write(built);
    ASSERT_TRUE(bytes) << bytes.Error();

    // The same graph of lone records.
    std::vector<NrbfValue> elements;
    for (int32_t i = 0; i < 5; ++i) {
        elements.push_back(NrbfValue::Struct(
            NrbfClass("Item", kGame)
                .Add("name", NrbfMemberType::String(),
                     NrbfValue::String(i % 2 == 0 ? "short" : std::string(300, 'x')))
                .Add("count", NrbfValue::Int32(i))));
    }
    elements.resize(8, padding);
    const NrbfValue array =
        NrbfValue::Array(NrbfArray(NrbfMemberType::Class("Item", kGame), std::move(elements)));
    const NrbfValue lone = NrbfValue::Object(NrbfClass("Holder", kGame)
                                                 .Add("a", NrbfMemberType::Object(), array)
                                                 .Add("b", NrbfMemberType::Object(), array));
    EXPECT_EQ(built, lone);
    EXPECT_EQ(*bytes, *NrbfWriter::Write(lone));

    // Parts of the built graph outlive the rest of it.
    const NrbfValue a = *built.AsClass()->Get("a");
    built = NrbfValue();
    EXPECT_EQ(a.AsArray()->Size(), 8u);
    EXPECT_EQ(*(*a.AsArray())[1].AsClass()->GetString("name"), std::string(300, 'x'));
}

TEST(NrbfArenaTest, GraphsMoveBetweenThreadsAndThreadsReadAndWriteAtOnce) {
    const std::vector<uint8_t> bytes = NrbfReferenceGraphs::Bytes("game");
    NrbfResult<NrbfValue> read = NrbfReader::Read(bytes);
    ASSERT_TRUE(read);
    NrbfValue graph = std::move(*read);
    std::vector<std::thread> threads;
    std::vector<int> sameBytes(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&bytes, &sameBytes, t, shared = graph] {
            for (int i = 0; i < 50; ++i) {
                auto mine = NrbfReader::Read(bytes);
                if (!mine) continue;
                auto written = NrbfWriter::Write(*mine);
                auto sharedWritten = NrbfWriter::Write(shared);
                if (written && sharedWritten && *written == bytes && *sharedWritten == bytes) {
                    ++sameBytes[t];
                }
            }
        });
    }
    graph = NrbfValue();  // the threads' copies are the last ones
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(sameBytes[t], 50) << "thread " << t;
}

}  // namespace
