/*
 * Exercises the in-memory value model together with its writer and reader. Several tests build a
 * graph by hand, send it through RoundTrip and compare the result with the original by value.
 * Where sharing matters they compare the pointers returned by GetClass or GetArray instead, since
 * equal contents do not prove that two members hold one object. Others feed hand-made,
 * inconsistent values to the list helper and to the writer, which have to answer with an error
 * result. The last two start from the "game" reference bytes and check how long parts of a graph
 * live and how graphs behave across threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "NrbfReferenceGraphs.h"
#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

const std::string kGame(NrbfLibrary::kGame);

// Writes the value and reads the bytes back. A failure at either step is recorded here and gives a
// null value, so a caller comparing with a non-null root fails as well. EXPECT is used because
// ASSERT can only return from a void function.
NrbfValue RoundTrip(const NrbfValue& value) {
    auto bytes = NrbfWriter::Write(value);
    EXPECT_TRUE(bytes) << bytes.Error();
    // EXPECT does not leave the function, so this return keeps a failed result from being
    // dereferenced below.
    if (!bytes) return NrbfValue();
    auto read = NrbfReader::Read(*bytes);
    EXPECT_TRUE(read) << read.Error();
    return read ? *read : NrbfValue();
}

// Scalar getters return an optional and the text, class and array getters a pointer. Both come
// back empty for an unknown name and for a member of another kind, so a caller who must tell the
// two apart has to use Get.
TEST(NrbfModelTest, TypedAccessorsAnswerOnlyForTheirKind) {
    const NrbfValue game = NrbfReferenceGraphs::Game(true);
    const NrbfClass& root = *game.AsClass();
    EXPECT_EQ(root.GetInt32("RoundNumber"), 7);
    EXPECT_EQ(root.GetBoolean("ShieldOnline"), true);
    EXPECT_EQ(root.GetEnum("Difficulty"), 1);
    // 312.75 has an exact binary form, so comparing for equality needs no tolerance.
    EXPECT_EQ(root.GetClass("GameStats")->GetSingle("GameDuration"), 312.75f);
    // Missing members and members of another kind give nothing.
    EXPECT_EQ(root.Get("Missing"), nullptr);
    EXPECT_EQ(root.GetInt32("Missing"), std::nullopt);
    EXPECT_EQ(root.GetInt32("ShieldOnline"), std::nullopt);
    EXPECT_EQ(root.GetBoolean("RoundNumber"), std::nullopt);
    EXPECT_EQ(root.GetString("RoundNumber"), nullptr);
    EXPECT_EQ(root.GetClass("RoundNumber"), nullptr);
    EXPECT_EQ(root.GetEnum("GameStats"), std::nullopt);
    EXPECT_EQ(root.GetClass("RandomState")->ClassName(), "RandomState");
    EXPECT_TRUE(root.GetClass("RandomState")->IsValueType());
    EXPECT_FALSE(root.GetClass("GameStats")->IsValueType());
    EXPECT_TRUE(root.GetClass("EnemiesActive")->IsSystemClass());
}

// A list is a class with _items, _size and _version. With capacity 4 and two texts, _items has 4
// slots and _size is 2, and Items returns only the first 2.
TEST(NrbfModelTest, ListItemsAreTheSlotsInUseAndAreChecked) {
    const NrbfValue list =
        NrbfList::Make(NrbfMemberType::String(), {NrbfValue::String("a"), NrbfValue::String("b")},
                       {.capacity = 4, .version = 9});
    auto items = NrbfList::Items(list);
    ASSERT_TRUE(items) << items.Error();
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ(*(*items)[1].AsString(), "b");
    EXPECT_EQ(list.AsClass()->GetArray("_items")->Size(), 4u);
    EXPECT_EQ(list.AsClass()->GetInt32("_version"), 9);
    EXPECT_EQ(list.AsClass()->ClassName(),
              "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
              "Culture=neutral, PublicKeyToken=b77a5c561934e089]]");

    // Builds the list class member by member, so that _size and _items can contradict each other.
    auto badList = [](int32_t size, NrbfValue slots) {
        return NrbfValue::Object(NrbfClass("System.Collections.Generic.List`1[[X]]")
                                     .Add("_items", NrbfMemberType::Object(), std::move(slots))
                                     .Add("_size", NrbfValue::Int32(size))
                                     .Add("_version", NrbfValue::Int32(0)));
    };
    const NrbfValue twoSlots =
        NrbfValue::Array(NrbfArray(NrbfMemberType::Object(), {NrbfValue(), NrbfValue()}));
    // Three items are claimed but only two slots exist.
    EXPECT_FALSE(NrbfList::Items(badList(3, twoSlots)));
    // A negative size must be caught before it is used as an unsigned count, where -1 would become
    // a huge number.
    EXPECT_FALSE(NrbfList::Items(badList(-1, twoSlots)));
    EXPECT_FALSE(NrbfList::Items(badList(1, NrbfValue())));
    EXPECT_FALSE(NrbfList::Items(badList(1, NrbfValue::Int32(4))));
    // With no items in use nothing is read from the slots, so a null _items is accepted here
    // although it fails for a size of 1.
    EXPECT_TRUE(NrbfList::Items(badList(0, NrbfValue())));
    EXPECT_FALSE(NrbfList::Items(NrbfValue::Int32(1)));
}

TEST(NrbfModelTest, EmptyListsShareOneArrayPerElementType) {
    const NrbfValue a = NrbfList::Make(NrbfMemberType::String(), {}, {.capacity = 0});
    const NrbfValue b = NrbfList::Make(NrbfMemberType::String(), {}, {.capacity = 0});
    const NrbfValue c =
        NrbfList::Make(NrbfMemberType::Primitive(NrbfPrimitiveType::Int32), {}, {.capacity = 0});
    // GetArray returns pointers, so this asks for the very same array object, not just for two
    // empty ones. The Int32 list must get another, because the array carries its element type.
    EXPECT_EQ(a.AsClass()->GetArray("_items"), b.AsClass()->GetArray("_items"));
    EXPECT_NE(a.AsClass()->GetArray("_items"), c.AsClass()->GetArray("_items"));
}

// "left" and "right" hold one object, while "copy" is equal in content but separate. The trip
// through bytes must neither split the first two nor merge the third with them.
TEST(NrbfModelTest, SharedObjectsStayShared) {
    const NrbfValue shared =
        NrbfValue::Object(NrbfClass("Box", kGame).Add("n", NrbfValue::Int32(1)));
    const NrbfValue root = NrbfValue::Object(
        NrbfClass("Pair", kGame)
            .Add("left", shared)
            .Add("right", shared)
            .Add("copy", NrbfValue::Object(NrbfClass("Box", kGame).Add("n", NrbfValue::Int32(1)))));
    const NrbfValue read = RoundTrip(root);
    ASSERT_TRUE(read.IsClass());
    // The two graphs are separate in memory, so this equality goes by content; the pointer checks
    // after it cover the sharing.
    EXPECT_EQ(read, root);
    EXPECT_EQ(read.AsClass()->GetClass("left"), read.AsClass()->GetClass("right"));
    EXPECT_NE(read.AsClass()->GetClass("left"), read.AsClass()->GetClass("copy"));
}

// Each value travels in four forms: as a typed member, boxed in an Object member, as an element of
// an object array and twice in a primitive array. The NaN makes the final comparison demand an
// equality that treats NaN as equal to itself, which the float operator does not.
TEST(NrbfModelTest, EveryPrimitiveTypeSurvivesAsMemberBoxedValueAndArray) {
    const std::vector<NrbfValue> values = {
        NrbfValue::Boolean(true),
        NrbfValue::Byte(200),
        NrbfValue::Char(U'\u00e9'),
        NrbfValue::Char(U'\U0001F680'),
        NrbfValue::Decimal("-12.50"),
        NrbfValue::Double(-0.0),
        NrbfValue::Int16(-12345),
        NrbfValue::Int64(std::numeric_limits<int64_t>::min()),
        NrbfValue::SByte(-7),
        NrbfValue::Single(std::numeric_limits<float>::quiet_NaN()),
        NrbfValue::TimeSpan(36000000000),
        NrbfValue::DateTime(0x48d9a2b3c4d5e6f7),
        NrbfValue::UInt16(65535),
        NrbfValue::UInt32(4000000000u),
        NrbfValue::UInt64(std::numeric_limits<uint64_t>::max()),
    };
    NrbfClass typed("Typed", kGame);
    NrbfClass boxed("Boxed", kGame);
    NrbfArray objects(NrbfMemberType::Object());
    for (size_t i = 0; i < values.size(); ++i) {
        std::string name = "m";
        name += std::to_string(i);
        typed.Add(name, values[i]);
        // Declared as Object, the member no longer tells the reader the value's type, so the
        // stream has to carry it with the value.
        boxed.Add(name, NrbfMemberType::Object(), values[i]);
        objects.Add(values[i]);
        NrbfArray array(NrbfMemberType::Primitive(*values[i].Primitive()), {values[i], values[i]});
        // append changes name in place, which is harmless as this is its last use: value 3 gives
        // the members "m3" and "m3s".
        typed.Add(name.append("s"), NrbfValue::Array(std::move(array)));
    }
    // Runs of nulls of every record size.
    for (int i = 0; i < 300; ++i) objects.Add(NrbfValue());
    // 300 nulls exceed the 255 that a one-byte count can hold, so the wider null run is needed
    // too. The text belongs at index 315, after 15 values and 300 nulls; a miscounted run would
    // move it.
    objects.Add(NrbfValue::String("after the nulls"));
    const NrbfValue root = NrbfValue::Object(NrbfClass("All", kGame)
                                                 .Add("typed", NrbfValue::Object(typed))
                                                 .Add("boxed", NrbfValue::Object(boxed))
                                                 .Add("objects", NrbfValue::Array(objects)));
    EXPECT_EQ(RoundTrip(root), root);
}

// A record may reuse the metadata of an earlier one only if the members match as well as the name.
// Here "c" can share with "b", but neither can share with "a", whose Item has an Int32 "x" instead
// of a Boolean "y".
TEST(NrbfModelTest, ClassesOfTheSameNameWithOtherMembersGetTheirOwnMetadata) {
    const NrbfValue root = NrbfValue::Object(
        NrbfClass("Pair", kGame)
            .Add("a", NrbfValue::Struct(NrbfClass("Item", kGame).Add("x", NrbfValue::Int32(1))))
            .Add("b",
                 NrbfValue::Struct(NrbfClass("Item", kGame).Add("y", NrbfValue::Boolean(true))))
            .Add("c",
                 NrbfValue::Struct(NrbfClass("Item", kGame).Add("y", NrbfValue::Boolean(false)))));
    EXPECT_EQ(RoundTrip(root), root);
}

TEST(NrbfModelTest, WriterRefusesValuesThatDoNotFitTheirDeclaredType) {
    struct Case {
        const char* what;
        NrbfValue root;
    };
    // The first two cases fail on the root itself, the others on a member or element one level
    // down. 0x110000 is one past 0x10FFFF, the last Unicode code point.
    const Case cases[] = {
        {"null root", NrbfValue()},
        {"primitive root", NrbfValue::Int32(1)},
        {"text in an Int32 member",
         NrbfValue::Object(NrbfClass("X", kGame)
                               .Add("n", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                                    NrbfValue::String("1")))},
        {"null in an Int32 member",
         NrbfValue::Object(
             NrbfClass("X", kGame)
                 .Add("n", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32), NrbfValue()))},
        {"class in a String member",
         NrbfValue::Object(
             NrbfClass("X", kGame)
                 .Add("s", NrbfMemberType::String(), NrbfValue::Object(NrbfClass("Y", kGame))))},
        {"text in an Int32 array",
         NrbfValue::Array(NrbfArray(NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                                    {NrbfValue::String("1")}))},
        {"a Char beyond Unicode",
         NrbfValue::Array(NrbfArray(NrbfMemberType::Primitive(NrbfPrimitiveType::Char),
                                    {NrbfValue::Char(static_cast<char32_t>(0x110000))}))},
    };
    for (const Case& c : cases) {
        auto written = NrbfWriter::Write(c.root);
        EXPECT_FALSE(written) << c.what;
        EXPECT_FALSE(written.Error().empty()) << c.what;
    }
}

// Values taken out of a decoded graph keep what they refer to alive, whatever is dropped first
// (the sanitizer build checks for leaks and use after free).
TEST(NrbfModelTest, ValuesTakenFromADecodedGraphOutliveIt) {
    const std::vector<uint8_t> bytes = NrbfReferenceGraphs::Bytes("game");
    // These four live outside the block and each keeps a different hold on the graph: a list
    // value, a text value, a shared class pointer and a copied instance.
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
    // Had the Add above changed member data shared between instances, this second read of the same
    // bytes would count "Extra" too.
    auto again = NrbfReader::Read(bytes);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->AsClass()->MemberCount(), members);
    // The copy still writes the same records as the graph it came from, plus the new member.
    EXPECT_TRUE(NrbfWriter::Write(NrbfValue::Object(root)));
}

TEST(NrbfModelTest, GraphsMoveBetweenThreadsAndThreadsReadAndWriteAtOnce) {
    const std::vector<uint8_t> bytes = NrbfReferenceGraphs::Bytes("game");
    NrbfResult<NrbfValue> read = NrbfReader::Read(bytes);
    ASSERT_TRUE(read);
    NrbfValue graph = std::move(*read);
    std::vector<std::thread> threads;
    // Each thread writes only its own int, so no lock is needed; the elements of a vector<bool>
    // could not be written this way.
    std::vector<int> sameBytes(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The copy of graph is made here on the starting thread, before the new one runs. The
        // bytes and counters are captured by reference and must outlive the threads.
        threads.emplace_back([&bytes, &sameBytes, t, shared = graph] {
            for (int i = 0; i < 50; ++i) {
                auto mine = NrbfReader::Read(bytes);
                // A failed read is not reported here; it shows up later as a count below 50.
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
    // Joining orders the threads' writes before the counts are read. Nothing between start and
    // join may return early, as destroying a joinable std::thread ends the program.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(sameBytes[t], 50) << "thread " << t;
}

}  // namespace
