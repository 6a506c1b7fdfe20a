/*
 * Checks that a saved game survives the trip from record to NRBF stream to file and back, and that
 * damaged or foreign input gives no game at all. Reference saves are decoded, printed by Describe,
 * compared with text files and then encoded again for a byte comparison. The layout tests take the
 * value graph that ToNrbf makes, change one member through WithMember or WithoutMember and feed
 * the written stream to the loader. The two on-disk tests build a Platform around a real
 * DiskDataFolder in a temporary directory; the others use the fixture's device and inspect its
 * folder and log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "persistence/SaveFileTestSupport.h"
#include "persistence/SerializationManager.h"
#include "platform/DiskDataFolder.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

using Face = ShipDie::Face;
using State = ShipDie::State;

// Drops blank lines and a trailing carriage return, so a file with Windows line endings compares
// equal. A file that cannot be opened gives an empty list; Describe never returns one, so the
// comparison then fails.
std::vector<std::string> ExpectedLines(const std::string& file) {
    std::ifstream in(std::string(CREWROLL_TESTDATA_DIR) + "/nrbf/" + file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// Numbers go through std::to_string and strings are appended unquoted: {1, 2, 3} gives "[1,2,3]"
// and an empty list "[]".
template <class T>
std::string Join(const std::vector<T>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ",";
        // The choice must be made at compile time: std::to_string has no overload for std::string,
        // so an ordinary if would not compile for string lists.
        if constexpr (std::is_same_v<T, std::string>) {
            out += values[i];
        } else {
            out += std::to_string(values[i]);
        }
    }
    return out + "]";
}

// A decoded saved game in the line format of the reference files' expected values, written
// from the record (not from the stream), so that it checks the mapping.
std::vector<std::string> Describe(const SerializedGame& game) {
    // Indexed by the numeric value of the enumeration, so the order matters and a new difficulty
    // needs a name here; at() throws for a value above 4.
    static constexpr std::array<const char*, 5> kDifficulties = {"Easy", "Medium", "Hard",
                                                                 "Tutorial", "Custom"};
    // Capitalised because the text is compared literally with the expected files.
    auto flag = [](bool b) { return std::string(b ? "True" : "False"); };
    const RandomState& r = game.RandomState;
    std::vector<std::string> lines = {
        "kind=game",
        "RandomState=" + std::to_string(r.s0) + "," + std::to_string(r.s1) + "," +
            std::to_string(r.s2) + "," + std::to_string(r.s3),
        "RoundNumber=" + std::to_string(game.RoundNumber),
        "TotalEnemies=" + std::to_string(game.TotalEnemies),
        "ShipHpHull=" + std::to_string(game.ShipHpHull),
        "ShipHpShield=" + std::to_string(game.ShipHpShield),
        "ShieldOnline=" + flag(game.ShieldOnline),
        "Difficulty=" + std::string(kDifficulties.at(static_cast<size_t>(game.Difficulty)))};
    // A null pointer gets a line of its own, so missing statistics cannot be confused with
    // statistics that are all zero.
    if (const GameStats* s = game.GameStats.get()) {
        // std::to_chars writes no terminating null, so one is put at the end it returns before the
        // buffer is appended as a C string. The buffer must stay longer than the longest text.
        char duration[32];
        *std::to_chars(duration, duration + sizeof duration, s->GameDuration).ptr = '\0';
        lines.push_back("GameStats=ShieldRecharges=" + std::to_string(s->ShieldRecharges) +
                        " DieChanges=" + std::to_string(s->DieChanges) +
                        " HullRepaired=" + std::to_string(s->HullRepaired) +
                        " DamageTaken=" + std::to_string(s->DamageTaken) + " GameDurationCounted=" +
                        flag(s->GameDurationCounted) + " GameDuration=" + duration +
                        " EnemiesRemaining=" + std::to_string(s->EnemiesRemaining) +
                        " RoundHullRepaired=" + std::to_string(s->RoundHullRepaired) +
                        " RoundDamageDealt=" + std::to_string(s->RoundDamageDealt) +
                        " RoundDiceReturned=" + std::to_string(s->RoundDiceReturned) +
                        " RoundDamageTaken=" + std::to_string(s->RoundDamageTaken));
    } else {
        lines.push_back("GameStats=null");
    }
    // Writes one line per enemy in list order, prefixed with the name of its list, so an enemy
    // that changed lists or places shows up in the comparison. An enemy with 3 of 5 health left
    // gives "hp=3/5".
    auto enemies = [&lines](const char* where,
                            const std::vector<EnemyData::SerializedEnemy>& list) {
        for (const auto& e : list) {
            lines.push_back(std::string(where) + " " + e.ClassName + "|" + e.ThreatName +
                            "|faces=" + Join(e.ActivationFaces) + "|mission=" +
                            Join(e.MissionAssignedDice) + "|hp=" + std::to_string(e.HealthCurrent) +
                            "/" + std::to_string(e.HealthMax) + "|dmg=" + std::to_string(e.Damage));
        }
    };
    enemies("active", game.EnemiesActive);
    enemies("pending", game.EnemiesPending);
    for (const auto& die : game.ShipDice) {
        lines.push_back(std::string("die ") + ShipDie::FaceName(die.Face) + " " +
                        ShipDie::StateName(die.State));
    }
    lines.push_back("SuddenDeath=" + flag(game.SuddenDeath));
    return lines;
}

// Adds nothing to the shared fixture and only gives these tests a suite name of their own;
// `device`, with its folder, log and platform, is inherited.
class SerializationManagerTest : public SaveFileTest {};

TEST_F(SerializationManagerTest, TheReferenceSavesDecodeToTheirValuesAndAreWrittenByteForByte) {
    for (const std::string name : {"game", "game-nullstats"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> reference = ReferenceBytes(name + ".save");
        // Stops here when the reference gave no bytes, before anything is compared with it.
        ASSERT_FALSE(reference.empty());
        Put(reference);
        std::optional<SerializedGame> game = SerializationManager::LoadSavedData(device.platform);
        // gtest evaluates the streamed text only when the assertion fails, so front() relies on a
        // failed load having logged a line.
        ASSERT_TRUE(game) << device.log.Captured().front();
        EXPECT_EQ(Describe(*game), ExpectedLines(name + ".expected.txt"));
        EXPECT_TRUE(device.log.HasCaptured("Data read from memory:/game.save"));

        // The writer lays the record out as the reference serializer did.
        EXPECT_EQ(Encode(*game), reference);
        // Byte equality alone would not show that the bytes lead back to an equal record, so the
        // written stream is decoded once more.
        auto again = Decode(Encode(*game));
        ASSERT_TRUE(again) << again.Error();
        EXPECT_EQ(*again, *game);

        // A shorter save written in place over a longer file still reads: the old bytes
        // after the stream's end are ignored.
        std::vector<uint8_t> overLonger = reference;
        // The tail holds values other than zero, so a reader that went on past the end of the
        // stream would meet data, not just padding.
        overLonger.insert(overLonger.end(), {0x0C, 0x02, 0x00, 0x00, 0x00, 0xFF, 0x11});
        Put(overLonger);
        // Both sides are optionals. Since `game` is known to hold a value, a refused load cannot
        // compare equal.
        EXPECT_EQ(SerializationManager::LoadSavedData(device.platform), game);
    }
}

TEST_F(SerializationManagerTest, EveryMemberRoundTripsThroughTheFile) {
    const SerializedGame game = FullGame();
    // The template argument names the type whose static ToNrbf turns the record into a value
    // graph; the Refused type further down supplies nothing else.
    ASSERT_TRUE(SerializationManager::SerializeData<SerializationManager>(
        device.platform, game, SerializationManager::kFileName));
    // The time differs from run to run, so its digits are matched by pattern. regex_match must
    // cover the whole line, and back() requires the message to be the last one logged.
    EXPECT_TRUE(std::regex_match(device.log.Captured().back(),
                                 std::regex("Data written to memory:/game\\.save at "
                                            "[0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << device.log.Captured().back();
    EXPECT_EQ(SerializationManager::LoadSavedData(device.platform), game);

    // The other extreme: null statistics and empty lists must come back as null and empty, not as
    // default records. The copy is changed so that `game` stays as it was.
    SerializedGame noStats = game;
    noStats.GameStats.reset();
    noStats.EnemiesActive.clear();
    noStats.EnemiesPending.clear();
    EXPECT_EQ(*Decode(Encode(noStats)), noStats);
}

TEST_F(SerializationManagerTest, TheFileExistsUntilItIsRemoved) {
    SerializationManager manager(device.platform);
    EXPECT_EQ(manager.FileName(), "memory:/game.save");
    EXPECT_FALSE(manager.HasSavedData());
    // With no file there is simply no value, and the next check makes sure that this case logs
    // nothing: a first start is not an error.
    EXPECT_EQ(manager.LoadSavedData({}), std::nullopt);
    EXPECT_TRUE(device.log.Captured().empty()) << "a missing file is no failure";
    manager.RemoveSaveData();  // nothing to remove

    Put(Encode(FullGame()));
    EXPECT_TRUE(manager.HasSavedData());
    // FullGame builds an equal record on each call, so a fresh one can serve as the expected
    // value.
    EXPECT_EQ(manager.LoadSavedData({}), FullGame());
    manager.RemoveSaveData();
    // Asks the folder and not the manager, so that a manager which merely forgot about the file
    // would not pass.
    EXPECT_FALSE(device.dataFolder.Exists(SerializationManager::kFileName));
}

TEST_F(SerializationManagerTest, AFileCutAtAnyByteIsNoSavedGame) {
    for (const std::string name : {"game", "game-nullstats"}) {
        const std::vector<uint8_t> reference = ReferenceBytes(name + ".save");
        // Tries each proper prefix, the empty one included. The full length is left out because
        // that is a valid save: a stream of 500 bytes would give 500 cases, cut at 0 to 499.
        for (size_t length = 0; length < reference.size(); ++length) {
            ExpectNoSavedGame({reference.begin(), reference.begin() + static_cast<long>(length)},
                              name + " cut at " + std::to_string(length));
        }
    }
}

// The saved game's root with one member replaced (declared with the new value's own type).
NrbfValue WithMember(const NrbfValue& root, const std::string& name, NrbfValue value) {
    // The root must be a class object, since the result of AsClass is dereferenced unchecked.
    // Class and library names are carried over, so the loader still sees a saved game's root.
    const NrbfClass& old = *root.AsClass();
    NrbfClass copy(old.ClassName(), old.LibraryName());
    for (size_t i = 0; i < old.MemberCount(); ++i) {
        // Members keep their order, so the replaced one is the only difference. A misspelt name
        // would leave the graph unchanged, and the case using it would fail because the save would
        // still load.
        if (old.MemberName(i) == name) {
            copy.Add(name, value);
        } else {
            // The declared type is passed along with the value, as it is part of the layout being
            // tested and must not be derived anew for the untouched members.
            copy.Add(old.MemberName(i), old.MemberType(i), old.MemberValue(i));
        }
    }
    return NrbfValue::Object(std::move(copy));
}

// Copies the root like WithMember but skips the named member, so those after it move up by one
// place. Here too a name that is not found leaves a complete record.
NrbfValue WithoutMember(const NrbfValue& root, const std::string& name) {
    const NrbfClass& old = *root.AsClass();
    NrbfClass copy(old.ClassName(), old.LibraryName());
    for (size_t i = 0; i < old.MemberCount(); ++i) {
        if (old.MemberName(i) != name) {
            copy.Add(old.MemberName(i), old.MemberType(i), old.MemberValue(i));
        }
    }
    return NrbfValue::Object(std::move(copy));
}

TEST_F(SerializationManagerTest, RecordsOfAnotherLayoutAreNoSavedGame) {
    const std::string game(NrbfLibrary::kGame);
    const NrbfValue root = SerializationManager::ToNrbf(FullGame());
    // Write's result is dereferenced unchecked, so a graph passed in must be one that the writer
    // accepts; the refusal under test has to come from the loader.
    auto bytes = [](const NrbfValue& graph) { return *NrbfWriter::Write(graph); };
    // Serves the cases that a SerializedGame can hold itself, such as a die face of 7. Wrong types
    // and missing members cannot be expressed in the record, so those go through `bytes` and an
    // edited graph.
    auto changed = [](auto change) {
        SerializedGame g = FullGame();
        change(g);
        return Encode(g);
    };
    // After the two rows that are whole files, each row departs from a good save in one member.
    // The wrong-type rows use plausible numbers, such as round 3 as an Int64, so the type alone
    // must cause the refusal. The difficulty under another enumeration's name has the valid number
    // 1, which shows that the name is checked. Difficulty 5 is the first value past the five known
    // ones, 0 to 4.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"empty file", {}},
        {"another record", ReferenceBytes("highscore.save")},
        {"a missing member", bytes(WithoutMember(root, "SuddenDeath"))},
        {"an Int64 round", bytes(WithMember(root, "RoundNumber", NrbfValue::Int64(3)))},
        {"an Int32 difficulty", bytes(WithMember(root, "Difficulty", NrbfValue::Int32(1)))},
        {"a difficulty of another enumeration",
         bytes(WithMember(root, "Difficulty", NrbfValue::Enum("ShipDie+Face", game, 1)))},
        {"a difficulty outside the enumeration",
         bytes(WithMember(root, "Difficulty",
                          NrbfValue::Enum(SerializationManager::kDifficultyClassName, game, 5)))},
        {"null dice", bytes(WithMember(root, "ShipDice", NrbfValue()))},
        {"statistics of another class",
         bytes(
             WithMember(root, "GameStats",
                        NrbfValue::Object(
                            NrbfClass("GameStatz", game).Add("DieChanges", NrbfValue::Int32(1)))))},
        {"a face outside the enumeration",
         changed([](SerializedGame& g) { g.ShipDice[0].Face = static_cast<Face>(7); })},
        {"a state outside the enumeration",
         changed([](SerializedGame& g) { g.ShipDice[0].State = static_cast<State>(-1); })},
    };
    // The row's text goes along to name the case that failed.
    for (const auto& [what, file] : cases) ExpectNoSavedGame(file, what);
}

TEST_F(SerializationManagerTest, AFailedWriteLogsAnErrorAndKeepsTheEarlierFile) {
    const SerializedGame first = FullGame();
    // The second record must differ from the first; otherwise an unchanged file would not prove
    // that the failed write left it alone.
    SerializedGame second = FullGame();
    second.RoundNumber = 13;
    second.EnemiesPending.resize(2);

    ASSERT_TRUE(SerializationManager::SerializeData<SerializationManager>(
        device.platform, first, SerializationManager::kFileName));
    const std::vector<uint8_t> before = File();
    device.dataFolder.failWrites = true;
    // Clears the success message of the first write, which would otherwise break the check that
    // nothing claims "Data written to".
    device.log.ClearCaptured();
    EXPECT_FALSE(SerializationManager::SerializeData<SerializationManager>(
        device.platform, second, SerializationManager::kFileName));
    EXPECT_TRUE(device.log.HasCaptured("Could not write memory:/game.save"));
    EXPECT_FALSE(device.log.HasCaptured("Data written to"));
    EXPECT_EQ(File(), before);

    // A record the writer refuses (a value that does not fit its member) fails the same way.
    struct Refused {
        // The argument is ignored. The member is declared as a class but holds an Int32, and that
        // mismatch is what makes the writer refuse the graph.
        static NrbfValue ToNrbf(int) {
            return NrbfValue::Object(
                NrbfClass("Refused", std::string(NrbfLibrary::kGame))
                    .Add("Stats", NrbfMemberType::Class("GameStats", ""), NrbfValue::Int32(3)));
        }
    };
    // The folder accepts writes again, so the next failure can only come from the writer.
    device.dataFolder.failWrites = false;
    device.log.ClearCaptured();
    EXPECT_FALSE(SerializationManager::SerializeData<Refused>(device.platform, 0,
                                                              SerializationManager::kFileName));
    // The colon and space at the end of the fragment require a reason to follow the file name.
    EXPECT_TRUE(device.log.HasCaptured("Could not write memory:/game.save: "));
    EXPECT_EQ(File(), before);
}

TEST_F(SerializationManagerTest, OnDiskAWriteWhoseTemporaryFileCannotBeMadeKeepsTheEarlierFile) {
    // The process id keeps test processes running side by side apart. The folder is also cleared
    // first, because a failed ASSERT returns before the cleanup at the end.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("crewroll-save-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // The inner scope ends the folder object's life before its directory is removed.
        DiskDataFolder folder(dir.string(), device.log);
        // Takes each service from the fixture's device except the data folder, the second in the
        // list, so log checks work as in the other tests while the bytes go to disk.
        Platform platform{device.preferences, folder,       device.resources, device.random,
                          device.clockRandom, device.audio, device.screen,    device.gameServices,
                          device.purchases,   device.log};
        SerializedGame second = FullGame();
        second.EnemiesPending.clear();
        ASSERT_TRUE(SerializationManager::SerializeData<SerializationManager>(
            platform, FullGame(), SerializationManager::kFileName));
        // The temporary file's name is taken by a folder: the write cannot even begin.
        std::filesystem::create_directory(dir / "game.save.tmp");
        device.log.ClearCaptured();
        EXPECT_FALSE(SerializationManager::SerializeData<SerializationManager>(
            platform, second, SerializationManager::kFileName));
        EXPECT_TRUE(device.log.HasCaptured("Could not write " + (dir / "game.save").string()));
        EXPECT_EQ(SerializationManager::LoadSavedData(platform), FullGame());

        // With the obstacle gone the same write goes through, so the failed attempt left nothing
        // behind that blocks later ones.
        std::filesystem::remove(dir / "game.save.tmp");
        ASSERT_TRUE(SerializationManager::SerializeData<SerializationManager>(
            platform, second, SerializationManager::kFileName));
        EXPECT_EQ(SerializationManager::LoadSavedData(platform), second);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(SerializationManagerTest, OnDiskAFileFarLargerThanAnyRecordIsNoSavedGameAndStays) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("crewroll-big-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // The same arrangement as in the test above: only the data folder is real.
        DiskDataFolder folder(dir.string(), device.log);
        Platform platform{device.preferences, folder,       device.resources, device.random,
                          device.clockRandom, device.audio, device.screen,    device.gameServices,
                          device.purchases,   device.log};
        ASSERT_TRUE(SerializationManager::SerializeData<SerializationManager>(
            platform, FullGame(), SerializationManager::kFileName));
        // A good record followed by 200 MB of nothing (a sparse file).
        const std::filesystem::path file = dir / "game.save";
        // 200 times 1,048,576 is 209,715,200 bytes, the number that the log line must quote
        // further down.
        constexpr uintmax_t kHuge = 200u << 20;
        // Growing a file this way fills it with zeros, so the record at its start stays good and
        // only the size can be the reason for refusing it.
        std::filesystem::resize_file(file, kHuge);
        device.log.ClearCaptured();
        EXPECT_EQ(SerializationManager::LoadSavedData(platform), std::nullopt);
        // Exactly one line, so the refusal is reported once and front() below is that report.
        ASSERT_EQ(Lines(device), 1u);
        EXPECT_TRUE(
            device.log.Captured().front().starts_with("Could not read " + file.string() + ": "))
            << device.log.Captured().front();
        EXPECT_TRUE(device.log.HasCaptured(std::to_string(kHuge) + " bytes"));
        // An unchanged size shows that the load neither deleted nor shortened the file.
        EXPECT_EQ(std::filesystem::file_size(file), kHuge);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
