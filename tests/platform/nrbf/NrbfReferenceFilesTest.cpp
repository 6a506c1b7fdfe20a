/*
 * Checks the NRBF reader and writer against reference saves, once per name from
 * NrbfReferenceGraphs. One test decodes a save and compares its printed lines with the expected
 * text, one writes a graph built in code and compares it with the save byte by byte, and one
 * decodes and writes back. The name links the save, the expected text and the built graph.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "NrbfRecordPrinter.h"
#include "NrbfReferenceGraphs.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

std::string TestDataPath(const std::string& file) {
    return std::string(CREWROLL_TESTDATA_DIR) + "/nrbf/" + file;
}

// A file that cannot be opened gives an empty list, which then fails the comparison with the
// printed lines.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // getline may leave the carriage return of a CRLF file, so it is cut off before the test
        // for an empty line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

class NrbfReferenceFileTest : public testing::TestWithParam<std::string> {
protected:
    std::vector<uint8_t> Reference() const { return NrbfReferenceGraphs::Bytes(GetParam()); }
    std::vector<std::string> Expected() const {
        return ReadLines(TestDataPath(GetParam() + ".expected.txt"));
    }
};

TEST_P(NrbfReferenceFileTest, DecodesToTheExpectedValues) {
    const std::vector<uint8_t> bytes = Reference();
    // Bytes gives an empty vector for an unreadable file, so a missing save stops here and not as
    // a decoding error.
    ASSERT_FALSE(bytes.empty());
    auto root = NrbfReader::Read(bytes);
    ASSERT_TRUE(root) << root.Error();
    auto lines = NrbfRecordPrinter::Print(*root);
    ASSERT_TRUE(lines) << lines.Error();
    EXPECT_EQ(*lines, Expected());
}

TEST_P(NrbfReferenceFileTest, BuiltGraphIsWrittenByteForByteAsTheReference) {
    const NrbfValue built = NrbfReferenceGraphs::Build(GetParam());
    auto written = NrbfWriter::Write(built);
    ASSERT_TRUE(written) << written.Error();
    const std::vector<uint8_t> reference = Reference();
    // Equal sizes keep the indexing in the loop within both vectors.
    ASSERT_EQ(written->size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i) {
        ASSERT_EQ((*written)[i], reference[i]) << "first difference at offset " << i;
    }

    // The written stream decodes to the same graph and so to the expected values.
    auto decoded = NrbfReader::Read(*written);
    ASSERT_TRUE(decoded) << decoded.Error();
    EXPECT_EQ(*decoded, built);
    auto lines = NrbfRecordPrinter::Print(*decoded);
    ASSERT_TRUE(lines) << lines.Error();
    EXPECT_EQ(*lines, Expected());
}

TEST_P(NrbfReferenceFileTest, DecodedGraphIsWrittenBackUnchanged) {
    const std::vector<uint8_t> reference = Reference();
    auto root = NrbfReader::Read(reference);
    ASSERT_TRUE(root) << root.Error();
    auto written = NrbfWriter::Write(*root);
    ASSERT_TRUE(written) << written.Error();
    EXPECT_EQ(*written, reference);
}

INSTANTIATE_TEST_SUITE_P(ReferenceFiles, NrbfReferenceFileTest,
                         testing::ValuesIn(NrbfReferenceGraphs::Names()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             // GoogleTest does not accept a hyphen in a test name, so
                             // customgame-default becomes customgame_default.
                             std::string name = param.param;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
