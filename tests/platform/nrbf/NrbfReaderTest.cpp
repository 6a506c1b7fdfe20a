/*
 * Feeds the reader whole byte streams and checks what it accepts and how it refuses the rest.
 * Streams are put together record by record with NrbfStreamBytes, or taken from the reference
 * graphs and then cut, damaged or appended to another stream. Accepted ones are judged by the
 * contents and identity of the resulting objects and, in some tests, by writing them out and
 * reading them again. Refused ones go mostly through ReadError, and many tests look for a fragment
 * of the message, so rewording an error in the reader can break them.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "NrbfReferenceGraphs.h"
#include "NrbfStreamBytes.h"
#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

constexpr std::string_view kLibrary =
    "Crewroll, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The failure message of reading the bytes; empty when they read.
std::string ReadError(const std::vector<uint8_t>& bytes) {
    // Empty text stands for success, so a test that expects a failure relies on the reader giving
    // a message with it.
    auto result = NrbfReader::Read(bytes);
    return result ? std::string() : result.Error();
}

// A stream with a class of one Object-typed member "next" per record, id 1 to count, each
// referring to the next one; the last one's member is null.
std::vector<uint8_t> ReferenceChain(int32_t count) {
    NrbfStreamBytes s;
    // The class records written by the helper belong to library id 2, so a stream that uses them
    // has to define that library.
    s.Header().Library(2, kLibrary);
    s.Class(1, "Link", {"next"}, NrbfBinaryType::Object);
    // Record 1 was opened by Class above, which also holds the member list; later records borrow
    // it by naming id 1. A count of 3 gives 1 to 2, 2 to 3 and 3 to null.
    for (int32_t id = 1; id <= count; ++id) {
        if (id > 1) s.ClassWithId(id, 1);
        if (id < count) {
            s.Reference(id + 1);
        } else {
            s.Null();
        }
    }
    return s.End().bytes;
}

// A root class whose Object-typed member holds the next class inline, nested count deep.
std::vector<uint8_t> NestedChain(int32_t count) {
    NrbfStreamBytes s;
    s.Header().Library(2, kLibrary);
    s.Class(1, "Link", {"next"}, NrbfBinaryType::Object);
    // No member value is written between the records, so each one lands in the still open "next"
    // of the record before it, and the single null closes the innermost. A count of 3 gives 1
    // holding -2 holding -3 holding null.
    for (int32_t i = 2; i <= count; ++i) s.ClassWithId(-i, 1);
    return s.Null().End().bytes;
}

TEST(NrbfReaderTest, ResolvesReferencesWhateverTheOrderOfTheRecords) {
    // The root (id 1) comes last; object 3 refers back to text 5 and forward to object 4.
    NrbfStreamBytes s;
    // The header names the root by id, so the reader cannot take the first object it meets as the
    // root.
    s.Header(1).Library(2, kLibrary);
    s.Class(3, "Holder", {"name", "inner"}, NrbfBinaryType::Object).Reference(5).Reference(4);
    // Object 4 borrows the member list of object 3. Its text is defined in place with an id of its
    // own, and its "inner" is null.
    s.ClassWithId(4, 3).Text(6, "inner").Null();
    s.Class(1, "Root", {"first", "second"}, NrbfBinaryType::Object).Reference(3).Reference(4);
    // This text stands after the record that refers to it, so the reference can be filled in only
    // once this record has been read.
    s.Text(5, "holder");
    auto root = NrbfReader::Read(s.End().bytes);
    ASSERT_TRUE(root) << root.Error();

    const NrbfClass* cls = root->AsClass();
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->ClassName(), "Root");
    EXPECT_EQ(cls->LibraryName(), kLibrary);
    const NrbfClass* first = cls->GetClass("first");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetString("name"), nullptr);
    EXPECT_EQ(*first->GetString("name"), "holder");
    // Object 4 is one shared object, reached from the root and from object 3.
    EXPECT_EQ(first->GetClass("inner"), cls->GetClass("second"));
    // Two null pointers would also have compared equal above; this rules that out.
    ASSERT_NE(cls->GetClass("second"), nullptr);
    EXPECT_EQ(*cls->GetClass("second")->GetString("name"), "inner");
    // Get still returns a value for a member that holds null; only an unknown name gives a null
    // pointer.
    EXPECT_TRUE(cls->GetClass("second")->Get("inner")->IsNull());
}

TEST(NrbfReaderTest, AcceptsAnyLibraryNameAndIgnoresBytesAfterTheMessageEnd) {
    NrbfValue score = NrbfValue::Object(
        NrbfClass("HighScoreManager+HighScoreData", "Assembly-CSharp, Version=1.2.3.4")
            .Add("HighScore", NrbfValue::Int32(412)));
    auto bytes = NrbfWriter::Write(score);
    ASSERT_TRUE(bytes);
    // What an earlier, longer stream left behind when a shorter one was written over it.
    std::vector<uint8_t> withTail = *bytes;
    const std::vector<uint8_t> old = NrbfReferenceGraphs::Bytes("game");
    // A header is 17 bytes long, one record byte and four Int32, so the tail from byte 40 starts
    // past it. A reader that went on after the message end would run into the middle of another
    // graph.
    withTail.insert(withTail.end(), old.begin() + 40, old.end());

    auto root = NrbfReader::Read(withTail);
    ASSERT_TRUE(root) << root.Error();
    EXPECT_EQ(root->AsClass()->LibraryName(), "Assembly-CSharp, Version=1.2.3.4");
    EXPECT_EQ(root->AsClass()->GetInt32("HighScore"), 412);
}

// A root that is a text record, short or long, reads, writes and reads again; dropping the
// value frees the graph (the sanitizer build reports anything that stays).
TEST(NrbfReaderTest, ATextRootReadsAndIsFreedWithItsValue) {
    // The long text also needs a two-byte length prefix: 200 is stored as C8 01, seven bits per
    // byte with the low bits first.
    for (const std::string& text : {std::string("short"), std::string(200, 'x')}) {
        // The second pass reads the same text after the first graph is gone, so anything kept from
        // the first read must still be valid on its own.
        for (int pass = 0; pass < 2; ++pass) {
            NrbfStreamBytes s;
            s.Header().Library(2, kLibrary);
            s.Record(NrbfRecordType::BinaryObjectString).Int32(1).String(text);
            auto root = NrbfReader::Read(s.End().bytes);
            ASSERT_TRUE(root) << root.Error();
            ASSERT_NE(root->AsString(), nullptr);
            EXPECT_EQ(*root->AsString(), text);
            auto written = NrbfWriter::Write(*root);
            ASSERT_TRUE(written);
            auto reread = NrbfReader::Read(*written);
            ASSERT_TRUE(reread) << reread.Error();
            EXPECT_EQ(*reread->AsString(), text);
        }
    }
}

// Holds only while the reference streams end exactly at their message end. The reader ignores
// bytes after that, so a stream with a tail would still read when cut there.
TEST(NrbfReaderTest, EveryCutOfAReferenceFileFails) {
    for (const std::string& name : NrbfReferenceGraphs::Names()) {
        const std::vector<uint8_t> bytes = NrbfReferenceGraphs::Bytes(name);
        ASSERT_FALSE(bytes.empty());
        for (size_t length = 0; length < bytes.size(); ++length) {
            const std::vector<uint8_t> cut(bytes.begin(),
                                           bytes.begin() + static_cast<long>(length));
            ASSERT_FALSE(ReadError(cut).empty()) << name << " cut at " << length;
        }
    }
}

// Random damage either fails with a message or reads a graph that the writer can write and
// that reads back to the same bytes; nothing crashes, hangs or leaks (the sanitizer build).
TEST(NrbfReaderTest, RandomlyCorruptedFilesFailOrReadConsistently) {
    // A fixed seed repeats the same damage on every run. The output of mt19937 is set by the
    // standard, and plain remainders, unlike the library's distributions, keep the derived numbers
    // the same everywhere.
    std::mt19937 random(20240611);
    int failures = 0;
    int total = 0;
    for (const std::string& name : NrbfReferenceGraphs::Names()) {
        const std::vector<uint8_t> original = NrbfReferenceGraphs::Bytes(name);
        for (int round = 0; round < 1000; ++round) {
            std::vector<uint8_t> bytes = original;
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int e = 0; e < edits; ++e) {
                // The size is taken again for each edit because an erase may have shortened the
                // stream. A round removes at most four bytes, so a stream longer than that never
                // leaves a zero divisor.
                const size_t at = random() % bytes.size();
                switch (random() % 4) {
                    case 0:
                        // The new byte can equal the old one, so a round may leave the stream
                        // unchanged and read without error.
                        bytes[at] = static_cast<uint8_t>(random());
                        break;
                    case 1:
                        bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                        break;
                    case 2:
                        // As the top byte of a little-endian Int32 this makes the number negative,
                        // and inside a text length it says that another byte follows.
                        bytes[at] = static_cast<uint8_t>(0xFF);
                        break;
                    default:
                        // Erasing shifts all later bytes, so the fields after this point are read
                        // out of step.
                        bytes.erase(bytes.begin() + static_cast<long>(at));
                        break;
                }
            }
            ++total;
            auto read = NrbfReader::Read(bytes);
            if (!read) {
                ++failures;
                EXPECT_FALSE(read.Error().empty());
                continue;
            }
            auto written = NrbfWriter::Write(*read);
            // Whatever the reader accepts, the writer must be able to write.
            ASSERT_TRUE(written) << written.Error();
            auto reread = NrbfReader::Read(*written);
            ASSERT_TRUE(reread) << reread.Error();
            auto rewritten = NrbfWriter::Write(*reread);
            ASSERT_TRUE(rewritten);
            // The comparison starts from the first written form, not from the damaged input, since
            // the same graph can be stored in more than one way. From then on, reading and writing
            // must change nothing.
            EXPECT_EQ(*rewritten, *written);
        }
    }
    // Most damage is caught; the rest changes a value but leaves a well-formed stream.
    EXPECT_GT(failures, total / 2);
}

TEST(NrbfReaderTest, CyclicReferencesFail) {
    NrbfStreamBytes loop;
    loop.Header().Library(2, kLibrary);
    // Object 1 leads to 2 and 2 back to 1; the next stream has the shortest cycle, an object that
    // refers to itself.
    loop.Class(1, "Link", {"next"}, NrbfBinaryType::Object).Reference(2);
    loop.ClassWithId(2, 1).Reference(1);
    EXPECT_NE(ReadError(loop.End().bytes).find("cycle"), std::string::npos);

    NrbfStreamBytes self;
    self.Header().Library(2, kLibrary);
    self.Class(1, "Link", {"next"}, NrbfBinaryType::Object).Reference(1);
    EXPECT_NE(ReadError(self.End().bytes).find("cycle"), std::string::npos);

    // A cycle away from the root is refused as well.
    NrbfStreamBytes aside;
    aside.Header().Library(2, kLibrary);
    // The root's member is null, so objects 2 and 3 are reachable only from each other. A search
    // that starts at the root alone would miss their cycle.
    aside.Class(1, "Link", {"next"}, NrbfBinaryType::Object).Null();
    aside.ClassWithId(2, 1).Reference(3);
    aside.ClassWithId(3, 1).Reference(2);
    EXPECT_NE(ReadError(aside.End().bytes).find("cycle"), std::string::npos);
}

// Records that stand inline and are referred to as well are read as shared objects, so that
// a graph of many paths to one record is written once per record, not once per path.
TEST(NrbfReaderTest, ReferredInlineRecordsAreSharedObjects) {
    // Each level refers twice to the one below, so 40 levels make 2 to the power of 40 paths,
    // about a trillion, over just 41 level records.
    constexpr int32_t kLevels = 40;
    NrbfStreamBytes s;
    s.Header().Library(2, kLibrary);
    s.Class(1, "Root", {"levels"}, NrbfBinaryType::Object).Reference(2);
    s.Record(NrbfRecordType::ArraySingleObject).Int32(2).Int32(kLevels + 1);
    // Level 0 has the id -100 and supplies the member list for the others.
    s.Class(-100, "Level", {"a", "b"}, NrbfBinaryType::Object).Null().Null();
    for (int32_t i = 1; i <= kLevels; ++i) {
        // Level 1 is -101 and refers twice to -100; level 40 is -140 and refers twice to -139.
        s.ClassWithId(-100 - i, -100).Reference(-100 - (i - 1)).Reference(-100 - (i - 1));
    }
    auto root = NrbfReader::Read(s.End().bytes);
    ASSERT_TRUE(root) << root.Error();
    const NrbfArray* levels = root->AsClass()->GetArray("levels");
    ASSERT_NE(levels, nullptr);
    const NrbfClass* top = (*levels)[kLevels].AsClass();
    ASSERT_NE(top, nullptr);
    // Nothing refers to the topmost level, so it remains an inline value, while the level below it
    // is referred to and becomes a shared object.
    EXPECT_TRUE(top->IsValueType());
    EXPECT_FALSE(top->GetClass("a")->IsValueType());
    EXPECT_EQ(top->GetClass("a"), top->GetClass("b"));

    auto written = NrbfWriter::Write(*root);
    ASSERT_TRUE(written) << written.Error();
    // Writing each record once keeps the output near the size of the input; repeating records
    // along the paths would go far beyond this bound.
    EXPECT_LT(written->size(), 2 * s.bytes.size());
}

TEST(NrbfReaderTest, CopiesOfTextThroughReferencesAreLimited) {
    const std::string text(1000, 'x');
    NrbfStreamBytes s;
    // The array has 20001 elements: the text itself and 20000 references to it. The stream takes
    // about 100 KB, but a separate copy for each element would come to some 20 million characters.
    s.Header().Record(NrbfRecordType::ArraySingleObject).Int32(1).Int32(20001).Text(2, text);
    for (int i = 0; i < 20000; ++i) s.Reference(2);
    EXPECT_NE(ReadError(s.End().bytes).find("references to text"), std::string::npos);
}

TEST(NrbfReaderTest, DeepNestingFailsAndNestingWithinTheLimitReads) {
    // The depth must end in an error, not in a stack overflow. The second chain is flat in the
    // stream and becomes deep only when its references are followed, so both ways of nesting need
    // the limit.
    EXPECT_NE(ReadError(NestedChain(100000)).find("deeper"), std::string::npos);
    EXPECT_NE(ReadError(ReferenceChain(100000)).find("deeper"), std::string::npos);
    EXPECT_EQ(ReadError(NestedChain(60)), "");
    EXPECT_EQ(ReadError(ReferenceChain(60)), "");

    NrbfReader::Limits tight;
    tight.maxDepth = 8;
    EXPECT_FALSE(NrbfReader::Read(ReferenceChain(10), tight));
    // A chain as long as the limit still reads, while ten records exceed it.
    EXPECT_TRUE(NrbfReader::Read(ReferenceChain(8), tight));
}

TEST(NrbfReaderTest, AbsurdCountsFailWithoutAllocating) {
    // The largest Int32, so adding to it or multiplying it by an element size in 32 bits would
    // overflow.
    constexpr int32_t kHuge = 0x7FFFFFFF;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        NrbfStreamBytes s;
        // Type 8 is Int32, and a single element of data follows where over two billion are
        // announced.
        s.Header()
            .Record(NrbfRecordType::ArraySinglePrimitive)
            .Int32(1)
            .Int32(kHuge)
            .Byte(8)
            .Int32(0);
        cases.push_back({"primitive array", s.End().bytes});
    }
    {
        NrbfStreamBytes s;
        s.Header().Record(NrbfRecordType::ArraySingleString).Int32(1).Int32(kHuge).Null();
        cases.push_back({"string array", s.End().bytes});
    }
    {
        NrbfStreamBytes s;
        s.Header()
            .Record(NrbfRecordType::BinaryArray)
            .Int32(1)
            .Byte(0)
            .Int32(1)
            .Int32(kHuge)
            .Byte(2);
        // The run matches the announced length, so the stream is consistent in itself: a few bytes
        // stand for two billion nulls. Comparing the count with the bytes left is therefore not
        // enough to refuse it.
        s.Record(NrbfRecordType::ObjectNullMultiple).Int32(kHuge);
        cases.push_back({"binary array of nulls", s.End().bytes});
    }
    {
        NrbfStreamBytes s;
        s.Header().Record(NrbfRecordType::ArraySingleObject).Int32(1).Int32(10);
        // The array has ten slots, so the run has to be checked against the room left before any
        // slot is filled.
        s.Record(NrbfRecordType::ObjectNullMultiple).Int32(kHuge);
        cases.push_back({"null run beyond its array", s.End().bytes});
    }
    {
        NrbfStreamBytes s;
        s.Header()
            .Record(NrbfRecordType::SystemClassWithMembersAndTypes)
            .Int32(1)
            .String("X")
            .Int32(kHuge);
        cases.push_back({"member count", s.End().bytes});
    }
    {
        NrbfStreamBytes s;
        s.Header().Record(NrbfRecordType::BinaryObjectString).Int32(1);
        // The length is stored in groups of seven bits, low group first: four times 7 set bits and
        // then 3 more make 31, which is 0x7FFFFFFF. Only one character follows.
        s.Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0x07).Byte('a');
        cases.push_back({"string length", s.End().bytes});
    }
    {
        NrbfStreamBytes s;
        // The rank says how many lengths come next, so it must be checked before they are read.
        s.Header().Record(NrbfRecordType::BinaryArray).Int32(1).Byte(2).Int32(kHuge);
        cases.push_back({"array rank", s.End().bytes});
    }
    {
        NrbfStreamBytes s;
        s.Header().Record(NrbfRecordType::ArraySingleObject).Int32(1).Int32(-5);
        cases.push_back({"negative length", s.End().bytes});
    }
    for (const Case& c : cases) EXPECT_FALSE(ReadError(c.bytes).empty()) << c.what;

    // A long run of nulls within the limits is fine.
    NrbfStreamBytes fine;
    // An array may be far longer than the bytes that fill it, as one null run covers all 1000
    // slots; a limit on lengths must leave room for that.
    fine.Header().Record(NrbfRecordType::ArraySingleObject).Int32(1).Int32(1000);
    fine.Record(NrbfRecordType::ObjectNullMultiple).Int32(1000);
    auto read = NrbfReader::Read(fine.End().bytes);
    ASSERT_TRUE(read) << read.Error();
    EXPECT_EQ(read->AsArray()->Size(), 1000u);
}

TEST(NrbfReaderTest, MembersOfTheWrongTypeFail) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        // A String member holding a class record.
        NrbfStreamBytes s;
        s.Header().Library(2, kLibrary).Class(1, "Root", {"name"}, NrbfBinaryType::String);
        s.Class(-2, "Inner", {"x"}, NrbfBinaryType::String).Null();
        cases.push_back({"class in a String member", s.End().bytes});
    }
    {
        // A String member referring to a class.
        NrbfStreamBytes s;
        // The member refers to its own class, which is a cycle as well, yet the message has to
        // name the declared type.
        s.Header()
            .Library(2, kLibrary)
            .Class(1, "Root", {"name"}, NrbfBinaryType::String)
            .Reference(1);
        cases.push_back({"reference to a class in a String member", s.End().bytes});
    }
    {
        // An Int32 array member referring to a string array.
        NrbfStreamBytes s;
        s.Header().Library(2, kLibrary);
        // Written field by field because this member type carries extra information: after the
        // PrimitiveArray type comes 8 for Int32, then the library id, and only then the member's
        // value.
        s.Record(NrbfRecordType::ClassWithMembersAndTypes)
            .Int32(1)
            .String("Root")
            .Int32(1)
            .String("faces");
        s.Byte(static_cast<uint8_t>(NrbfBinaryType::PrimitiveArray)).Byte(8).Int32(2).Reference(3);
        // The array is empty, so no element can give it away, and it comes after the reference.
        // Its own type has to be checked once the reference is resolved.
        s.Record(NrbfRecordType::ArraySingleString).Int32(3).Int32(0);
        cases.push_back({"string array in an Int32 array member", s.End().bytes});
    }
    {
        // A boxed primitive in a StringArray member.
        NrbfStreamBytes s;
        s.Header().Library(2, kLibrary).Class(1, "Root", {"names"}, NrbfBinaryType::StringArray);
        s.Record(NrbfRecordType::MemberPrimitiveTyped).Byte(8).Int32(7);
        cases.push_back({"primitive in a StringArray member", s.End().bytes});
    }
    {
        // A text element in a string array that is a class.
        NrbfStreamBytes s;
        s.Header().Library(2, kLibrary).Record(NrbfRecordType::ArraySingleString).Int32(1).Int32(1);
        s.Class(2, "X", {"a"}, NrbfBinaryType::Object).Null();
        cases.push_back({"class in a string array", s.End().bytes});
    }
    for (const Case& c : cases) {
        const std::string error = ReadError(c.bytes);
        // Each case must fail because of the declared type; any other error would mean that the
        // stream broke for a different reason.
        EXPECT_NE(error.find("declared"), std::string::npos) << c.what << ": " << error;
    }
}

TEST(NrbfReaderTest, MalformedStreamsFailWithAMessage) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "ends inside the header"});
    // Four bytes are also too few for a header, but the message differs from the empty case: a
    // wrong first byte is reported ahead of the short length.
    cases.push_back({"not a stream", {'P', 'K', 3, 4}, "no header"});
    {
        NrbfStreamBytes s;
        // The fields are root id 1, header id -1, major version 2 and minor version 0; the last
        // two appear in the message as 2.0.
        s.Record(NrbfRecordType::SerializedStreamHeader).Int32(1).Int32(-1).Int32(2).Int32(0);
        cases.push_back({"version", s.End().bytes, "version 2.0"});
    }
    {
        NrbfStreamBytes s;
        s.Header()
            .Library(2, kLibrary)
            .Class(1, "Root", {"a"}, NrbfBinaryType::Object)
            .Reference(9);
        cases.push_back({"dangling reference", s.End().bytes, "object 9"});
    }
    {
        NrbfStreamBytes s;
        s.Header().Text(1, "a").Text(1, "b");
        cases.push_back({"duplicate id", s.End().bytes, "defined twice"});
    }
    {
        NrbfStreamBytes s;
        s.Header().ClassWithId(1, 7).Null();
        cases.push_back({"unknown metadata", s.End().bytes, "metadata 7"});
    }
    {
        NrbfStreamBytes s;
        s.Header().Class(1, "Root", {"a"}, NrbfBinaryType::Object).Null();
        cases.push_back({"unknown library", s.End().bytes, "library id 2"});
    }
    {
        NrbfStreamBytes s;
        // The header asks for root 5, but only object 1 is defined, which shows only when all
        // records are read.
        s.Header(5).Text(1, "a");
        cases.push_back({"missing root", s.End().bytes, "root object 5"});
    }
    {
        NrbfStreamBytes s;
        s.Header().Text(1, "a");
        // Uses the bytes without calling End, so the closing record is absent although the root is
        // complete.
        cases.push_back({"no message end", s.bytes, "no message end"});
    }
    {
        NrbfStreamBytes s;
        s.Header().Library(2, kLibrary).Class(1, "Root", {"a"}, NrbfBinaryType::Object);
        // A member takes exactly one value, so a run of two nulls has no place here; runs belong
        // to array elements.
        s.Record(NrbfRecordType::ObjectNullMultiple256).Byte(2);
        cases.push_back({"null run in a member", s.End().bytes, "nulls outside an array"});
    }
    {
        NrbfStreamBytes s;
        s.Header().Byte(21);
        cases.push_back({"method call", s.End().bytes, "unknown record"});
    }
    {
        NrbfStreamBytes s;
        // 18 is the type number of a string, which cannot be the element type of a primitive
        // array.
        s.Header().Record(NrbfRecordType::ArraySinglePrimitive).Int32(1).Int32(1).Byte(18).Int32(0);
        cases.push_back({"string as a primitive", s.End().bytes, "invalid primitive type 18"});
    }
    for (const Case& c : cases) {
        const std::string error = ReadError(c.bytes);
        // A stream that reads by mistake gives an empty error, in which no fragment is found, so
        // it fails here too.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
