/*
 * Checks how achievement progress is stored as an NRBF list of statuses. One test reads a
 * reference file and expects the same bytes back on writing, one round-trips lists of several
 * lengths, and one feeds in files that must count as no record. Each test builds its own in-memory
 * device, and the records pass through the single file kFileName in its data folder, so a write
 * replaces what the previous step left there.
 */
#include <gtest/gtest.h>

#include "persistence/AchievementRecords.h"
#include "persistence/AchievementTestSupport.h"
#include "persistence/SerializationManager.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

const std::string kGame(NrbfLibrary::kGame);

// Takes both members as raw NRBF values, so a test can put a wrongly typed one into an otherwise
// well-formed status.
NrbfValue Status(NrbfValue achievement, NrbfValue repetitions) {
    return NrbfValue::Object(NrbfClass(AchievementRecords::kElementClassName, kGame)
                                 .Add("_achievement", std::move(achievement))
                                 .Add("_currentRepetitions", std::move(repetitions)));
}

// The declared element type stays the status class whatever the elements are, so in the broken
// cases only the element itself is wrong.
std::vector<uint8_t> ListOf(std::vector<NrbfValue> elements) {
    return *NrbfWriter::Write(NrbfList::Make(
        NrbfMemberType::Class(AchievementRecords::kElementClassName, kGame), std::move(elements)));
}

TEST(AchievementRecordsTest, ReadsTheReferenceFileAndWritesItByteForByte) {
    AchievementTestDevice test;
    const std::vector<uint8_t> reference = ReferenceBytes("achievements.save");
    const auto expected = ReferenceValues("achievements.expected.txt");
    ASSERT_EQ(expected.size(), 17u);

    test.device.dataFolder.Write(AchievementRecords::kFileName, reference);
    std::optional<std::vector<AchievementStatus>> statuses =
        AchievementRecords::Read(test.platform);
    ASSERT_TRUE(statuses.has_value());
    // Both sizes must agree before the loop, which indexes the two lists in step and so checks the
    // order as well.
    ASSERT_EQ(statuses->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(AchievementName((*statuses)[i].Achievement()), expected[i].first);
        EXPECT_EQ((*statuses)[i].Repetitions(), std::stoi(expected[i].second));
    }
    EXPECT_TRUE(test.device.log.HasCaptured("Data read from memory:/achievements.save"));

    // Seventeen statuses added one by one: capacity 32, change counter 17, nulls after them.
    ASSERT_TRUE(AchievementRecords::Write(test.platform, *statuses));
    EXPECT_EQ(*test.device.dataFolder.Read(AchievementRecords::kFileName), reference);
}

TEST(AchievementRecordsTest, RoundTripsShortListsAndValuesOutsideTheEnumeration) {
    AchievementTestDevice test;
    const std::vector<std::vector<AchievementStatus>> lists = {
        {},
        {AchievementStatus(Achievement::SpeedRun, 1)},
        {AchievementStatus(Achievement::Defeated1000Threats, 1234),
         AchievementStatus(static_cast<Achievement>(40), 2),  // written by a newer version
         AchievementStatus(Achievement::WonEasyGame, 0),
         AchievementStatus(Achievement::Won3HardGames, 2),
         AchievementStatus(Achievement::KobayashiMaru, 1)},
    };
    for (const auto& list : lists) {
        ASSERT_TRUE(AchievementRecords::Write(test.platform, list));
        // Read returns an optional: the empty list must come back as a present, empty vector,
        // which differs from the nullopt of a missing file.
        EXPECT_EQ(AchievementRecords::Read(test.platform), list);
    }
    // Capacity starts at 4 and doubles until the count fits: 5 needs 8, and 17 goes through 8 and
    // 16 to 32. An empty list keeps 0.
    EXPECT_EQ(SerializationManager::GrownCapacity(0), 0);
    EXPECT_EQ(SerializationManager::GrownCapacity(4), 4);
    EXPECT_EQ(SerializationManager::GrownCapacity(5), 8);
    EXPECT_EQ(SerializationManager::GrownCapacity(17), 32);
}

TEST(AchievementRecordsTest, AMissingFileIsNoRecordAndABrokenOneAlsoLogsOneError) {
    AchievementTestDevice test;
    EXPECT_EQ(AchievementRecords::Read(test.platform), std::nullopt);
    EXPECT_EQ(test.LogLines("Could not read"), 0);

    std::vector<uint8_t> cut = ReferenceBytes("achievements.save");
    cut.resize(cut.size() / 2);
    // An enum of the right class, so the Int64 case below can fail only on its repetition count.
    const NrbfValue goodEnum = NrbfValue::Enum(AchievementRecords::kEnumClassName, kGame, 3);
    const std::vector<std::vector<uint8_t>> broken = {
        cut,
        ReferenceBytes("highscore.save"),  // a record of another kind
        ListOf({Status(goodEnum, NrbfValue::Int64(3))}),
        ListOf({Status(NrbfValue::Int32(3), NrbfValue::Int32(3))}),
        ListOf({Status(NrbfValue::Enum("GameSettings+Difficulty", kGame, 3), NrbfValue::Int32(3))}),
        ListOf({NrbfValue::Null()}),
    };
    for (size_t i = 0; i < broken.size(); ++i) {
        // Without this, the count in case i would include the error lines of the cases before it.
        test.device.log.ClearCaptured();
        test.device.dataFolder.Write(AchievementRecords::kFileName, broken[i]);
        EXPECT_EQ(AchievementRecords::Read(test.platform), std::nullopt) << "case " << i;
        EXPECT_EQ(test.LogLines("Could not read memory:/achievements.save"), 1) << "case " << i;
    }
}

}  // namespace
