/*
 * Checks the high-score file at the level of its bytes: a reference file must be read correctly
 * and reproduced exactly, and unusable content must give no record. Most tests go through Read and
 * Write on an in-memory data folder, while the library-name check decodes a hand-built record
 * directly.
 */
#include <gtest/gtest.h>

#include "persistence/AchievementTestSupport.h"
#include "persistence/HighScoreRecord.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

TEST(HighScoreRecordTest, ReadsTheReferenceFileAndWritesItByteForByte) {
    AchievementTestDevice test;
    const std::vector<uint8_t> reference = ReferenceBytes("highscore.save");
    const auto expected = ReferenceValues("highscore.expected.txt");
    ASSERT_EQ(expected.size(), 1u);
    ASSERT_EQ(expected[0].first, "HighScore");

    test.device.dataFolder.Write(HighScoreRecord::kFileName, reference);
    EXPECT_EQ(HighScoreRecord::Read(test.platform), std::stoi(expected[0].second));
    EXPECT_TRUE(test.device.log.HasCaptured("Data read from memory:/highscore.save"));

    // The score must be the one inside the reference file, since the written bytes are compared
    // with it as a whole.
    ASSERT_TRUE(HighScoreRecord::Write(test.platform, 194));
    EXPECT_EQ(*test.device.dataFolder.Read(HighScoreRecord::kFileName), reference);
    EXPECT_TRUE(test.device.log.HasCaptured("Data written to memory:/highscore.save at "));
}

TEST(HighScoreRecordTest, RoundTripsAnyValueAndAcceptsOtherLibraryNames) {
    AchievementTestDevice test;
    // Negative scores and the largest integer are kept as they are; the record applies no range of
    // its own.
    for (int32_t score : {0, -37, 345, INT32_MAX}) {
        ASSERT_TRUE(HighScoreRecord::Write(test.platform, score));
        EXPECT_EQ(HighScoreRecord::Read(test.platform), score);
    }
    // Only the library name differs from a normal record, and the value is still accepted, so that
    // name is not part of the check.
    NrbfValue renamed =
        NrbfValue::Object(NrbfClass(HighScoreRecord::kClassName, "Assembly-CSharp, Version=1.0.0.0")
                              .Add("HighScore", NrbfValue::Int32(250)));
    auto decoded = NrbfReader::Read(*NrbfWriter::Write(renamed));
    ASSERT_TRUE(decoded.Ok());
    EXPECT_EQ(*HighScoreRecord::FromNrbf(*decoded), 250);
}

TEST(HighScoreRecordTest, AMissingFileIsNoRecordAndABrokenOneAlsoLogsOneError) {
    AchievementTestDevice test;
    EXPECT_EQ(HighScoreRecord::Read(test.platform), std::nullopt);
    EXPECT_EQ(test.LogLines("Could not read"), 0);

    std::vector<uint8_t> cut = ReferenceBytes("highscore.save");
    cut.resize(cut.size() - 9);
    // A well-formed file of another kind, so it must be refused for its content, not its format.
    const std::vector<uint8_t> achievements = ReferenceBytes("achievements.save");
    // The right class and member name, but the number is stored as text, which is not converted.
    const NrbfValue wrongMember =
        NrbfValue::Object(NrbfClass(HighScoreRecord::kClassName, std::string(NrbfLibrary::kGame))
                              .Add("HighScore", NrbfValue::String("194")));
    for (const std::vector<uint8_t>& broken :
         {cut, achievements, *NrbfWriter::Write(wrongMember), std::vector<uint8_t>{}}) {
        test.device.log.ClearCaptured();
        test.device.dataFolder.Write(HighScoreRecord::kFileName, broken);
        EXPECT_EQ(HighScoreRecord::Read(test.platform), std::nullopt);
        EXPECT_EQ(test.LogLines("Could not read memory:/highscore.save"), 1);
        // Reading leaves the unusable file in place.
        EXPECT_TRUE(test.device.dataFolder.Exists(HighScoreRecord::kFileName));
    }
}

}  // namespace
