/*
 * Checks how the custom game's parameters are saved, loaded and used. The reader tests compare
 * reference files byte for byte, then store damaged or out-of-range records and expect the default
 * config, one error line and an untouched file. Bad records are built either by patching the bytes
 * of the reference file or by writing a changed config through ToNrbf. The scene tests at the end
 * store a config first, choose the Custom difficulty and then load the game scene, because the
 * deck is dealt from what is stored by then.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/GameSceneHarness.h"
#include "persistence/AchievementTestSupport.h"
#include "persistence/CustomGameConfig.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"
#include "services/SceneNames.h"
#include "threats/ThreatCatalog.h"

namespace {

// The values held by the customgame reference file. The range tests also start from them and
// change one thing at a time, so this must stay in step with that file.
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
        // The lines are checked by position below, so all six must be there before indexing.
        ASSERT_EQ(values.size(), 6u);
        EXPECT_EQ(values[0].second, "Custom");
        std::string excluded;
        for (const std::string& name : c.expected.ExcludedEnemies) {
            // Builds the reference's list notation: two names give
            // "[tid.enemy.spacepirates,tid.enemy.nebula]" and none gives "[]".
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

        // With the file gone, the bytes compared below can only come from Serialize, not from the
        // copy stored above.
        test.device.dataFolder.Delete(CustomGameConfig::kFileName);
        ASSERT_TRUE(c.expected.Serialize(test.platform));
        EXPECT_EQ(*test.device.dataFolder.Read(CustomGameConfig::kFileName), reference);
        EXPECT_TRUE(test.device.log.HasCaptured("Data written to memory:/customgame.save at "));
    }
}

TEST(CustomGameConfigTest, AMissingOrBrokenFileGivesTheDefaults) {
    AchievementTestDevice test;
    // Affects stderr only: the checks below count captured lines, which must still arrive.
    test.device.log.SetStderrThreshold(static_cast<Log::Level>(100));
    EXPECT_EQ(CustomGameConfig::Deserialize(test.platform), CustomGameConfig{});
    EXPECT_EQ(test.LogLines("Could not read"), 0);

    const std::string game(NrbfLibrary::kGame);
    // Writes a record whose ExcludedEnemies member may be a value of another type. The other
    // members keep their proper types, so the cases built here differ only in that one.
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
    // Only the tail is lost, so the start still matches a good record. Nothing read before the
    // break may leak into the result, which must equal the defaults.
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
        // Reading must not repair, replace or delete a file it refuses.
        EXPECT_EQ(*test.device.dataFolder.Read(CustomGameConfig::kFileName), bytes) << what;
    }
}

TEST(CustomGameConfigTest, RecordsAtTheEditorsLimitsRoundTrip) {
    AchievementTestDevice test;
    const std::vector<std::string>& keys = ThreatCatalog::CustomGameKeys();
    CustomGameConfig most = Stored();
    // Excluding every key at once is the longest list without repeats or unknown names, so it must
    // still be accepted.
    most.ExcludedEnemies = keys;
    most.NDontPanics = CustomGameConfig::kMaxDontPanics;
    most.NTotalThreats = CustomGameConfig::kMaxTotalThreats;
    most.NInitialThreats = CustomGameConfig::kMaxInitialThreats;
    CustomGameConfig least;
    least.NDontPanics = CustomGameConfig::kMinDontPanics;
    least.NTotalThreats = CustomGameConfig::kMinTotalThreats;
    least.NInitialThreats = CustomGameConfig::kMinInitialThreats;
    for (const CustomGameConfig& config : {most, least}) {
        ASSERT_TRUE(config.Serialize(test.platform));
        // Passing the keys makes the reader check the excluded names against them, so this shows
        // that every catalog key passes that check.
        EXPECT_EQ(CustomGameConfig::Deserialize(test.platform, keys), config);
    }
}

// The offset of the Don't Panic count in the reference record, found by writing it twice.
size_t DontPanicsOffset() {
    CustomGameConfig marked = Stored();
    // Each byte of this value differs from the matching byte of 3 (03 00 00 00), so the first
    // mismatch is the first byte of the field. A value such as 0x103 would shift the result by
    // one.
    marked.NDontPanics = 0x5A5A5A5A;
    const std::vector<uint8_t> a = *NrbfWriter::Write(CustomGameConfig::ToNrbf(Stored()));
    const std::vector<uint8_t> b = *NrbfWriter::Write(CustomGameConfig::ToNrbf(marked));
    // The count has a fixed width, so changing it must not move anything else. Equal sizes also
    // keep std::mismatch within the second buffer.
    EXPECT_EQ(a.size(), b.size());
    return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
}

TEST(CustomGameConfigTest, ARecordOutsideTheEditorsLimitsIsNoRecordAndTheFileIsKept) {
    AchievementTestDevice test;
    test.device.log.SetStderrThreshold(static_cast<Log::Level>(100));
    const std::vector<uint8_t> reference = ReferenceBytes("customgame.save");
    test.device.dataFolder.Write(CustomGameConfig::kFileName, reference);
    // The unchanged file must load first; otherwise the refusals below would say nothing about the
    // changes made to it.
    ASSERT_EQ(CustomGameConfig::Deserialize(test.platform), Stored());
    const size_t dontPanics = DontPanicsOffset();
    // The offset was found in freshly written records but is applied to the reference file.
    // Finding the low byte of 3 there confirms that the two layouts agree.
    ASSERT_EQ(reference[dontPanics], 3);
    auto withDontPanics = [&](int32_t count) {
        std::vector<uint8_t> bytes = reference;
        // Overwrites the four bytes in place in host byte order. The stream stores the low byte
        // first, so this relies on a little-endian host: 100 becomes 64 00 00 00.
        std::memcpy(bytes.data() + dontPanics, &count, sizeof count);
        return bytes;
    };
    // Applies one change to a fresh Stored() and returns the stream without touching the data
    // folder. ToNrbf does not enforce the limits, which is what lets out-of-range records be made
    // here.
    auto written = [](auto change) {
        CustomGameConfig config = Stored();
        change(config);
        return *NrbfWriter::Write(CustomGameConfig::ToNrbf(config));
    };
    std::vector<std::string> tooMany = ThreatCatalog::CustomGameKeys();
    // One name more than the catalog has, so the list is too long however many keys the catalog
    // grows to.
    tooMany.push_back(tooMany.front() + "x");

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Ten references to one text of a megabyte: a list that reads as ten copies of it.
    const std::string game(NrbfLibrary::kGame);
    std::vector<NrbfValue> names = {NrbfValue::String(std::string(size_t{1} << 20, 'x'))};
    // Short, distinct placeholders q1 to q9, so that each can be found in the stream and swapped
    // for a reference.
    for (char n = '1'; n <= '9'; ++n) names.push_back(NrbfValue::String(std::string("q") + n));
    std::vector<uint8_t> copies = *NrbfWriter::Write(NrbfValue::Object(
        NrbfClass(CustomGameConfig::kClassName, game)
            .Add("Difficulty", NrbfValue::Enum("GameSettings+Difficulty", game, 4))
            .Add("ExcludedEnemies", NrbfList::Make(NrbfMemberType::String(), std::move(names)))
            .Add("NDontPanics", NrbfValue::Int32(1))
            .Add("NTotalThreats", NrbfValue::Int32(2))
            .Add("NInitialThreats", NrbfValue::Int32(3))
            .Add("SuddenDeath", NrbfValue::Boolean(true))));
    {
        // The text record is 6, its id, the length (1 MiB as 80 80 40), the text; each short
        // one becomes a reference (9 and the id) to it.
        const uint8_t longLength[] = {0x80, 0x80, 0x40, 'x'};
        // The length is stored in groups of seven bits, lowest first: 0x40 << 14 is 1,048,576. The
        // trailing 'x' ties the match to the start of the text.
        const auto at =
            std::search(copies.begin(), copies.end(), std::begin(longLength), std::end(longLength));
        ASSERT_NE(at, copies.end());
        // The four id bytes just before the length are copied as they stand, so their byte order
        // does not matter. Copying them also means the edits below need no iterator into the old
        // buffer.
        const std::vector<uint8_t> link = {9, at[-4], at[-3], at[-2], at[-1]};
        for (char n = '1'; n <= '9'; ++n) {
            const uint8_t shortText[] = {2, 'q', static_cast<uint8_t>(n)};
            auto hit = std::search(copies.begin(), copies.end(), std::begin(shortText),
                                   std::end(shortText));
            ASSERT_NE(hit, copies.end());
            // The match starts at the length byte, five bytes after the start of the record (the 6
            // and a four-byte id), and the text ends three bytes later. Eight bytes go and five
            // come in, so the stream shrinks by three each time and the next search must start
            // afresh.
            hit = copies.erase(hit - 5, hit + 3);
            copies.insert(hit, link.begin(), link.end());
        }
    }
    ASSERT_TRUE(NrbfReader::Read(copies));  // a sound stream, of ten long names

    // The numeric cases depend on the kMin and kMax constants: raising kMaxTotalThreats to 37, for
    // example, would make "37 threats" a valid record and fail that case.
    const std::vector<Case> hostile = {
        {"ten references to one text of a megabyte", copies},
        // One flipped bit of the real file: 3 becomes 4,194,307.
        {"bit 22 of the Don't Panic count", withDontPanics(3 | (1 << 22))},
        {"the largest Don't Panic count", withDontPanics(2147483647)},
        {"a negative Don't Panic count", withDontPanics(-1)},
        {"100 Don't Panic cards", withDontPanics(100)},
        {"no threat", written([](CustomGameConfig& c) { c.NTotalThreats = 0; })},
        {"37 threats", written([](CustomGameConfig& c) { c.NTotalThreats = 37; })},
        {"-1 initial threats", written([](CustomGameConfig& c) { c.NInitialThreats = -1; })},
        {"37 initial threats", written([](CustomGameConfig& c) { c.NInitialThreats = 37; })},
        {"29 exclusions", written([&](CustomGameConfig& c) { c.ExcludedEnemies = tooMany; })},
        {"a repeated exclusion", written([](CustomGameConfig& c) {
             c.ExcludedEnemies.push_back(c.ExcludedEnemies.front());
         })},
        {"an empty exclusion",
         written([](CustomGameConfig& c) { c.ExcludedEnemies.push_back(""); })},
        {"a name longer than any threat's",
         written([](CustomGameConfig& c) { c.ExcludedEnemies.push_back(std::string(65, 'x')); })},
        {"an unknown exclusion",
         written([](CustomGameConfig& c) { c.ExcludedEnemies.push_back("tid.enemy.nebulb"); })},
    };
    for (const Case& c : hostile) {
        SCOPED_TRACE(c.what);
        test.device.log.ClearCaptured();
        test.device.dataFolder.Write(CustomGameConfig::kFileName, c.bytes);
        // The known keys are needed here, since a name one letter off, such as "tid.enemy.nebulb",
        // can only be told from a real one by comparing it with them.
        EXPECT_EQ(CustomGameConfig::Deserialize(test.platform, ThreatCatalog::CustomGameKeys()),
                  CustomGameConfig{});
        EXPECT_EQ(test.LogLines("Could not read memory:/customgame.save: "), 1);
        EXPECT_EQ(*test.device.dataFolder.Read(CustomGameConfig::kFileName), c.bytes);
    }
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
    // The deck is inspected only once the button can be tapped; before that the scene may not have
    // finished dealing.
    ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));

    // Don't Panic cards come on top of the threats: 5 + 2 = 7.
    EXPECT_EQ(Threats().TotalEnemies(), 7);
    EXPECT_EQ(Threats().BoardSize(), 3u);
    EXPECT_TRUE(Threats().SuddenDeath());
    int dontPanics = 0;
    // A card may be on the board or still pending, so both lists are walked to cover the whole
    // deck.
    for (const auto* list : {&Threats().Enemies(), &Threats().PendingEnemies()}) {
        for (const auto& enemy : *list) {
            EXPECT_NE(enemy->GetName(), "tid.enemy.spacepirates");
            dontPanics += enemy->GetName() == "tid.enemy.dontpanic" ? 1 : 0;
        }
    }
    EXPECT_EQ(dontPanics, 2);
}

TEST_F(CustomGameDeckTest, AFlippedBitInTheDontPanicCountDealsTheDefaultDeck) {
    // 4,194,307 Don't Panic cards would take gigabytes to deal.
    CustomGameConfig config;
    config.NDontPanics = 3 | (1 << 22);
    // Serialize accepts the oversized count, because the limits are applied on reading. The scene
    // therefore meets the bad record just as it would a damaged file.
    ASSERT_TRUE(config.Serialize(device->platform));
    settings().SetDifficulty(GameSettings::Difficulty::Custom);
    LoadScene(SceneNames::kGamePhone);
    ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));
    // Since Don't Panic cards add to the total, this equality also requires that the default
    // config deals none of them.
    EXPECT_EQ(Threats().TotalEnemies(), CustomGameConfig{}.NTotalThreats);
}

}  // namespace
