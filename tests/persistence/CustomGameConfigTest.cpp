#include <gtest/gtest.h>

#include "game/GameSceneHarness.h"
#include "persistence/AchievementTestSupport.h"
#include "persistence/CustomGameConfig.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"
#include "services/SceneNames.h"

namespace {

CustomGameConfig Stored() {
    CustomGameConfig config;
    config.ExcludedEnemies = {"tid.enemy.spacepirates", "tid.enemy.nebula"};
    config.NDontPanics = 3;
    config.NTotalThreats = 10;
    config.NInitialThreats = 5;
    config.SuddenDeath = true;
    return config;
}

TEST(CustomGameConfigTest, TheReferenceFilesReadToTheirValuesAndAreWrittenByteForByte) {
    struct Case {
        const char* file;
        CustomGameConfig expected;
    };
    for (const Case& c : {Case{"customgame", Stored()}, Case{"customgame-default", {}}}) {
        SCOPED_TRACE(c.file);
        AchievementTestDevice test;
        const std::vector<uint8_t> reference = ReferenceBytes(std::string(c.file) + ".save");
        // The expected values as the reference lists them, so the record is checked against
        // the file's own description too.
        const auto values = ReferenceValues(std::string(c.file) + ".expected.txt");
        ASSERT_EQ(values.size(), 6u);
        EXPECT_EQ(values[0].second, "Custom");
        std::string excluded;
        for (const std::string& name : c.expected.ExcludedEnemies) {
            excluded += (excluded.empty() ? "" : ",") + name;
        }
        EXPECT_EQ(values[1].second, "[" + excluded + "]");
        EXPECT_EQ(std::stoi(values[2].second), c.expected.NDontPanics);
        EXPECT_EQ(std::stoi(values[3].second), c.expected.NTotalThreats);
        EXPECT_EQ(std::stoi(values[4].second), c.expected.NInitialThreats);
        EXPECT_EQ(values[5].second, c.expected.SuddenDeath ? "True" : "False");

        test.device.dataFolder.Write(CustomGameConfig::kFileName, reference);
        EXPECT_EQ(CustomGameConfig::Deserialize(test.platform), c.expected);
        EXPECT_TRUE(test.device.log.HasCaptured("Data read from memory:/customgame.save"));

        test.device.dataFolder.Delete(CustomGameConfig::kFileName);
        ASSERT_TRUE(c.expected.Serialize(test.platform));
        EXPECT_EQ(*test.device.dataFolder.Read(CustomGameConfig::kFileName), reference);
        EXPECT_TRUE(test.device.log.HasCaptured("Data written to memory:/customgame.save at "));
    }
}

TEST(CustomGameConfigTest, AMissingOrBrokenFileGivesTheDefaults) {
    AchievementTestDevice test;
    test.device.log.SetStderrThreshold(static_cast<Log::Level>(100));
    EXPECT_EQ(CustomGameConfig::Deserialize(test.platform), CustomGameConfig{});
    EXPECT_EQ(test.LogLines("Could not read"), 0);

    const std::string game(NrbfLibrary::kGame);
    auto withExcluded = [&game](NrbfValue excluded) {
        return *NrbfWriter::Write(NrbfValue::Object(
            NrbfClass(CustomGameConfig::kClassName, game)
                .Add("Difficulty", NrbfValue::Enum("GameSettings+Difficulty", game, 4))
                .Add("ExcludedEnemies", std::move(excluded))
                .Add("NDontPanics", NrbfValue::Int32(1))
                .Add("NTotalThreats", NrbfValue::Int32(2))
                .Add("NInitialThreats", NrbfValue::Int32(3))
                .Add("SuddenDeath", NrbfValue::Boolean(true))));
    };
    std::vector<uint8_t> cut = ReferenceBytes("customgame.save");
    cut.resize(cut.size() - 9);
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> broken = {
        {"cut", cut},
        {"another record", ReferenceBytes("highscore.save")},
        {"no list", withExcluded(NrbfValue())},
        {"a list of numbers",
         withExcluded(NrbfList::Make(NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                                     {NrbfValue::Int32(1)}))},
        {"text that is not a list", withExcluded(NrbfValue::String("tid.enemy.nebula"))},
    };
    for (const auto& [what, bytes] : broken) {
        test.device.log.ClearCaptured();
        test.device.dataFolder.Write(CustomGameConfig::kFileName, bytes);
        EXPECT_EQ(CustomGameConfig::Deserialize(test.platform), CustomGameConfig{}) << what;
        EXPECT_EQ(test.LogLines("Could not read memory:/customgame.save: "), 1) << what;
        EXPECT_EQ(*test.device.dataFolder.Read(CustomGameConfig::kFileName), bytes) << what;
    }
}

TEST(CustomGameConfigTest, AnyRecordRoundTripsAndValuesOutsideTheEditorsLimitsAreKept) {
    AchievementTestDevice test;
    CustomGameConfig config = Stored();
    config.ExcludedEnemies.push_back("tid.enemy.drone");
    for (int i = 0; i < 30; ++i) config.ExcludedEnemies.push_back("tid.enemy." + std::to_string(i));
    config.NDontPanics = 250;
    config.NTotalThreats = -4;
    config.NInitialThreats = 0;
    ASSERT_TRUE(config.Serialize(test.platform));
    EXPECT_EQ(CustomGameConfig::Deserialize(test.platform), config);
}

class CustomGameDeckTest : public GameSceneHarness {};

TEST_F(CustomGameDeckTest, ACustomGameDealsItsDeckFromTheStoredParameters) {
    CustomGameConfig config;
    config.ExcludedEnemies = {"tid.enemy.spacepirates"};
    config.NTotalThreats = 5;
    config.NDontPanics = 2;
    config.NInitialThreats = 3;
    config.SuddenDeath = true;
    ASSERT_TRUE(config.Serialize(device->platform));
    settings().SetDifficulty(GameSettings::Difficulty::Custom);
    LoadScene(SceneNames::kGamePhone);
    ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));

    EXPECT_EQ(Threats().TotalEnemies(), 7);
    EXPECT_EQ(Threats().BoardSize(), 3u);
    EXPECT_TRUE(Threats().SuddenDeath());
    int dontPanics = 0;
    for (const auto* list : {&Threats().Enemies(), &Threats().PendingEnemies()}) {
        for (const auto& enemy : *list) {
            EXPECT_NE(enemy->GetName(), "tid.enemy.spacepirates");
            dontPanics += enemy->GetName() == "tid.enemy.dontpanic" ? 1 : 0;
        }
    }
    EXPECT_EQ(dontPanics, 2);
}

}  // namespace
