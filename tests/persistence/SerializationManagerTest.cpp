#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "persistence/AchievementTestSupport.h"
#include "persistence/SerializationManager.h"
#include "platform/DiskDataFolder.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"
#include "threats/ThreatArea.h"
#include "threats/internal/EnemyInvadersData.h"

namespace {

using Face = ShipDie::Face;
using State = ShipDie::State;

std::vector<std::string> ExpectedLines(const std::string& file) {
    std::ifstream in(std::string(CREWROLL_TESTDATA_DIR) + "/nrbf/" + file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

template <class T>
std::string Join(const std::vector<T>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ",";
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
    static constexpr std::array<const char*, 5> kDifficulties = {"Easy", "Medium", "Hard",
                                                                 "Tutorial", "Custom"};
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
    if (const GameStats* s = game.GameStats.get()) {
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

std::vector<uint8_t> Encode(const SerializedGame& game) {
    auto bytes = NrbfWriter::Write(SerializationManager::ToNrbf(game));
    EXPECT_TRUE(bytes) << bytes.Error();
    return bytes ? *bytes : std::vector<uint8_t>{};
}

NrbfResult<SerializedGame> Decode(const std::vector<uint8_t>& bytes) {
    auto root = NrbfReader::Read(bytes);
    if (!root) return NrbfFailure{root.Error()};
    return SerializationManager::FromNrbf(*root);
}

// A full game: the standard deck's records, three of them on the board with a die on a
// mission, every face and state among the dice.
SerializedGame FullGame() {
    SerializedGame game;
    game.RandomState = {-1, 2, INT32_MIN, INT32_MAX};
    game.RoundNumber = 12;
    game.TotalEnemies = 38;
    game.ShipHpHull = 3;
    game.ShipHpShield = 0;
    game.ShieldOnline = false;
    game.Difficulty = GameSettings::Difficulty::Custom;
    game.GameStats = std::make_shared<GameStats>(true);
    game.GameStats->DamageTaken = 17;
    game.GameStats->GameDuration = 1234.5678f;
    game.GameStats->RoundDamageTaken = 3;
    std::vector<EnemyData::SerializedEnemy> deck =
        ThreatArea::SerializeEnemies(ThreatArea::BuildStandardDeck());
    game.EnemiesActive.assign(deck.begin(), deck.begin() + 3);
    game.EnemiesActive[1].MissionAssignedDice = {"ShipDie04", "ShipDie02"};
    game.EnemiesPending.assign(deck.begin() + 3, deck.end());
    game.ShipDice = {{Face::Commander, State::Used},    {Face::Engineering, State::Mission},
                     {Face::Medical, State::Infirmary}, {Face::Scanner, State::Scanner},
                     {Face::None, State::Mission},      {Face::Tactical, State::Distracted}};
    game.SuddenDeath = true;
    return game;
}

// How many lines the log captured since the last clear.
size_t Lines(const TestPlatform& device) {
    return device.log.Captured().size();
}

class SerializationManagerTest : public ::testing::Test {
protected:
    void Put(const std::vector<uint8_t>& bytes) {
        device.dataFolder.Write(SerializationManager::kFileName, bytes);
        device.log.ClearCaptured();
    }
    std::vector<uint8_t> File() const {
        return device.dataFolder.Read(SerializationManager::kFileName)
            .value_or(std::vector<uint8_t>{});
    }
    // Loads a file that must not be resumed: nothing, one error line, the file left as it was.
    void ExpectNoSavedGame(const std::vector<uint8_t>& bytes, const std::string& what) {
        Put(bytes);
        EXPECT_EQ(SerializationManager::LoadSavedData(device.platform), std::nullopt) << what;
        ASSERT_EQ(Lines(device), 1u) << what;
        const std::string& line = device.log.Captured().front();
        EXPECT_TRUE(line.starts_with("Could not read memory:/game.save: ")) << what << ": " << line;
        EXPECT_EQ(File(), bytes) << what;
    }

    TestPlatform device;
};

TEST_F(SerializationManagerTest, TheReferenceSavesDecodeToTheirValuesAndAreWrittenByteForByte) {
    for (const std::string name : {"game", "game-nullstats"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> reference = ReferenceBytes(name + ".save");
        ASSERT_FALSE(reference.empty());
        Put(reference);
        std::optional<SerializedGame> game = SerializationManager::LoadSavedData(device.platform);
        ASSERT_TRUE(game) << device.log.Captured().front();
        EXPECT_EQ(Describe(*game), ExpectedLines(name + ".expected.txt"));
        EXPECT_TRUE(device.log.HasCaptured("Data read from memory:/game.save"));

        // The writer lays the record out as the reference serializer did.
        EXPECT_EQ(Encode(*game), reference);
        auto again = Decode(Encode(*game));
        ASSERT_TRUE(again) << again.Error();
        EXPECT_EQ(*again, *game);

        // A shorter save written in place over a longer file still reads: the old bytes
        // after the stream's end are ignored.
        std::vector<uint8_t> overLonger = reference;
        overLonger.insert(overLonger.end(), {0x0C, 0x02, 0x00, 0x00, 0x00, 0xFF, 0x11});
        Put(overLonger);
        EXPECT_EQ(SerializationManager::LoadSavedData(device.platform), game);
    }
}

TEST_F(SerializationManagerTest, EveryMemberRoundTripsThroughTheFile) {
    const SerializedGame game = FullGame();
    ASSERT_EQ(SerializationManager::CheckResumable(game), "");
    ASSERT_TRUE(SerializationManager::SerializeData<SerializationManager>(
        device.platform, game, SerializationManager::kFileName));
    EXPECT_TRUE(std::regex_match(device.log.Captured().back(),
                                 std::regex("Data written to memory:/game\\.save at "
                                            "[0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << device.log.Captured().back();
    EXPECT_EQ(SerializationManager::LoadSavedData(device.platform), game);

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
    EXPECT_EQ(manager.LoadSavedData(), std::nullopt);
    EXPECT_TRUE(device.log.Captured().empty()) << "a missing file is no failure";
    manager.RemoveSaveData();  // nothing to remove

    Put(Encode(FullGame()));
    EXPECT_TRUE(manager.HasSavedData());
    EXPECT_EQ(manager.LoadSavedData(), FullGame());
    manager.RemoveSaveData();
    EXPECT_FALSE(device.dataFolder.Exists(SerializationManager::kFileName));
}

TEST_F(SerializationManagerTest, AFileCutAtAnyByteIsNoSavedGame) {
    for (const std::string name : {"game", "game-nullstats"}) {
        const std::vector<uint8_t> reference = ReferenceBytes(name + ".save");
        for (size_t length = 0; length < reference.size(); ++length) {
            ExpectNoSavedGame({reference.begin(), reference.begin() + static_cast<long>(length)},
                              name + " cut at " + std::to_string(length));
        }
    }
}

TEST_F(SerializationManagerTest, RandomlyCorruptedFilesAreNoSavedGameOrAResumableOne) {
    const std::vector<uint8_t> reference = ReferenceBytes("game.save");
    std::mt19937 random(20261223);
    int broken = 0;
    int decoded = 0;
    for (int i = 0; i < 4000; ++i) {
        std::vector<uint8_t> bytes = reference;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % bytes.size();
            switch (random() % 4) {
                case 0:
                    bytes[at] = static_cast<uint8_t>(random());
                    break;
                case 1:
                    bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                    break;
                case 2:
                    bytes.erase(bytes.begin() + static_cast<long>(at));
                    break;
                default:
                    bytes.insert(bytes.begin() + static_cast<long>(at),
                                 static_cast<uint8_t>(random()));
                    break;
            }
        }
        Put(bytes);
        std::optional<SerializedGame> game = SerializationManager::LoadSavedData(device.platform);
        ASSERT_EQ(Lines(device), 1u) << "case " << i;
        if (game) {
            // A change the format cannot notice (a number, a byte past the end): the record
            // still passes every check a resumed game relies on.
            ++decoded;
            EXPECT_EQ(SerializationManager::CheckResumable(*game), "") << "case " << i;
            EXPECT_TRUE(device.log.Captured().front().starts_with("Data read from")) << i;
        } else {
            ++broken;
        }
        ASSERT_EQ(File(), bytes) << "case " << i;
    }
    EXPECT_GT(broken, 2000);
    RecordProperty("decoded", decoded);
}

// The saved game's root with one member replaced (declared with the new value's own type).
NrbfValue WithMember(const NrbfValue& root, const std::string& name, NrbfValue value) {
    const NrbfClass& old = *root.AsClass();
    NrbfClass copy(old.ClassName(), old.LibraryName());
    for (size_t i = 0; i < old.MemberCount(); ++i) {
        if (old.MemberName(i) == name) {
            copy.Add(name, value);
        } else {
            copy.Add(old.MemberName(i), old.MemberType(i), old.MemberValue(i));
        }
    }
    return NrbfValue::Object(std::move(copy));
}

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

TEST_F(SerializationManagerTest, RecordsOfAnotherLayoutOrThatCannotBeResumedAreNoSavedGame) {
    const std::string game(NrbfLibrary::kGame);
    const NrbfValue root = SerializationManager::ToNrbf(FullGame());
    auto bytes = [](const NrbfValue& graph) { return *NrbfWriter::Write(graph); };
    auto changed = [](auto change) {
        SerializedGame g = FullGame();
        change(g);
        return Encode(g);
    };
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
        {"five dice", changed([](SerializedGame& g) { g.ShipDice.pop_back(); })},
        {"seven dice", changed([](SerializedGame& g) { g.ShipDice.push_back({}); })},
        {"an unknown threat class",
         changed([](SerializedGame& g) { g.EnemiesPending[4].ClassName = "EnemyTeapotData"; })},
        {"an unknown crew die", changed([](SerializedGame& g) {
             g.EnemiesActive[0].MissionAssignedDice = {"ShipDie07"};
         })},
        {"a die on two missions", changed([](SerializedGame& g) {
             g.EnemiesActive[2].MissionAssignedDice = {"ShipDie02"};
         })},
        {"a mission die in the deck", changed([](SerializedGame& g) {
             g.EnemiesPending[0].MissionAssignedDice = {"ShipDie01"};
         })},
    };
    for (const auto& [what, file] : cases) ExpectNoSavedGame(file, what);
}

// The reference save as the game reads it, for changes one value at a time.
SerializedGame ReferenceGame() {
    auto game = Decode(ReferenceBytes("game.save"));
    EXPECT_TRUE(game) << game.Error();
    return game ? *game : SerializedGame{};
}

// Invaders (two Tactical dice win their mission) in place of the last board threat, with the
// first `dice` crew dice on the mission showing Tactical.
void InvadersOnBoard(SerializedGame& g, int dice) {
    EnemyData::SerializedEnemy& invaders = g.EnemiesActive.back();
    invaders = EnemyInvadersData().GenerateSerializedEnemy();
    for (auto& enemy : g.EnemiesActive) enemy.MissionAssignedDice.clear();
    for (int i = 0; i < dice; ++i) {
        invaders.MissionAssignedDice.push_back("ShipDie0" + std::to_string(i + 1));
        g.ShipDice[static_cast<size_t>(i)] = {Face::Tactical, State::Mission};
    }
}

TEST_F(SerializationManagerTest, ValuesOutsideWhatAGameCanReachAreNoSavedGame) {
    using Change = std::function<void(SerializedGame&)>;
    // The reference holds 3 threats on the board (a 2/3 ship first) and 2 in the deck (a 2/2
    // ship last), hull 5, shields 2 online, Medium, round 7, 42 threats in all.
    auto ship = [](SerializedGame& g) -> EnemyData::SerializedEnemy& { return g.EnemiesActive[0]; };
    auto stats = [](SerializedGame& g) -> GameStats& { return *g.GameStats; };
    const std::vector<std::pair<std::string, Change>> refused = {
        {"hull 0", [](SerializedGame& g) { g.ShipHpHull = 0; }},
        {"a negative hull", [](SerializedGame& g) { g.ShipHpHull = -3; }},
        {"hull above its maximum", [](SerializedGame& g) { g.ShipHpHull = 9; }},
        {"negative shields", [](SerializedGame& g) { g.ShipHpShield = -1; }},
        {"shields above their maximum", [](SerializedGame& g) { g.ShipHpShield = 5; }},
        {"shield points while offline", [](SerializedGame& g) { g.ShieldOnline = false; }},
        {"round 0", [](SerializedGame& g) { g.RoundNumber = 0; }},
        {"a negative round", [](SerializedGame& g) { g.RoundNumber = -4; }},
        {"the last round an int holds", [](SerializedGame& g) { g.RoundNumber = INT32_MAX; }},
        {"a negative threat total", [](SerializedGame& g) { g.TotalEnemies = -1; }},
        {"fewer threats in all than in play", [](SerializedGame& g) { g.TotalEnemies = 4; }},
        {"a threat total beyond any deck", [](SerializedGame& g) { g.TotalEnemies = INT32_MAX; }},
        {"the tutorial's difficulty",
         [](SerializedGame& g) { g.Difficulty = GameSettings::Difficulty::Tutorial; }},
        {"a ship without hit points", [&](SerializedGame& g) { ship(g).HealthCurrent = 0; }},
        {"negative hit points", [&](SerializedGame& g) { ship(g).HealthCurrent = -2; }},
        {"more hit points than its maximum", [&](SerializedGame& g) { ship(g).HealthCurrent = 4; }},
        {"a maximum beyond any ship", [&](SerializedGame& g) { ship(g).HealthMax = INT32_MAX; }},
        {"negative damage", [&](SerializedGame& g) { ship(g).Damage = -1; }},
        {"damage beyond any ship", [&](SerializedGame& g) { ship(g).Damage = INT32_MAX; }},
        {"a ship in the deck without hit points",
         [](SerializedGame& g) { g.EnemiesPending[1].HealthCurrent = 0; }},
        {"an activation face 0",
         [&](SerializedGame& g) {
             ship(g).ActivationFaces = {0, 3};
         }},
        {"an activation face 7",
         [](SerializedGame& g) { g.EnemiesActive[2].ActivationFaces = {7}; }},
        {"negative damage taken", [&](SerializedGame& g) { stats(g).DamageTaken = -1; }},
        {"a negative round counter", [&](SerializedGame& g) { stats(g).RoundDamageTaken = -3; }},
        {"a counter beyond any game",
         [&](SerializedGame& g) { stats(g).ShieldRecharges = INT32_MAX; }},
        {"a negative duration", [&](SerializedGame& g) { stats(g).GameDuration = -1.0f; }},
        {"a duration that is no number",
         [&](SerializedGame& g) {
             stats(g).GameDuration = std::numeric_limits<float>::quiet_NaN();
         }},
        {"an endless duration",
         [&](SerializedGame& g) {
             stats(g).GameDuration = std::numeric_limits<float>::infinity();
         }},
        {"a mission its dice complete", [](SerializedGame& g) { InvadersOnBoard(g, 2); }},
    };
    for (const auto& [what, change] : refused) {
        SerializedGame game = ReferenceGame();
        change(game);
        ExpectNoSavedGame(Encode(game), what);
        EXPECT_TRUE(device.log.HasCaptured("the game cannot be resumed: ")) << what;
    }

    // The edges a game reaches still resume.
    const std::vector<std::pair<std::string, Change>> accepted = {
        {"as written", [](SerializedGame&) {}},
        {"hull 1, shields 0",
         [](SerializedGame& g) {
             g.ShipHpHull = 1;
             g.ShipHpShield = 0;
         }},
        {"hull and shields full",
         [](SerializedGame& g) {
             g.ShipHpHull = 8;
             g.ShipHpShield = 4;
         }},
        {"shields offline",
         [](SerializedGame& g) {
             g.ShipHpShield = 0;
             g.ShieldOnline = false;
         }},
        {"round 1", [](SerializedGame& g) { g.RoundNumber = 1; }},
        {"the last round",
         [](SerializedGame& g) { g.RoundNumber = SerializationManager::kMaxRoundNumber; }},
        {"every threat in play", [](SerializedGame& g) { g.TotalEnemies = 5; }},
        {"a ship with 1 hit point", [&](SerializedGame& g) { ship(g).HealthCurrent = 1; }},
        {"the custom difficulty",
         [](SerializedGame& g) { g.Difficulty = GameSettings::Difficulty::Custom; }},
        {"no statistics", [](SerializedGame& g) { g.GameStats.reset(); }},
        {"a mission one die short", [](SerializedGame& g) { InvadersOnBoard(g, 1); }},
        {"threats only in the deck", [](SerializedGame& g) { g.EnemiesActive.clear(); }},
        {"threats only on the board", [](SerializedGame& g) { g.EnemiesPending.clear(); }},
    };
    for (const auto& [what, change] : accepted) {
        SerializedGame game = ReferenceGame();
        change(game);
        Put(Encode(game));
        EXPECT_EQ(SerializationManager::LoadSavedData(device.platform), game) << what;
        EXPECT_FALSE(device.log.HasCaptured("Could not read")) << what;
    }
}

TEST_F(SerializationManagerTest, AFailedWriteLogsAnErrorAndKeepsTheEarlierFile) {
    const SerializedGame first = FullGame();
    SerializedGame second = FullGame();
    second.RoundNumber = 13;
    second.EnemiesPending.resize(2);

    ASSERT_TRUE(SerializationManager::SerializeData<SerializationManager>(
        device.platform, first, SerializationManager::kFileName));
    const std::vector<uint8_t> before = File();
    device.dataFolder.failWrites = true;
    device.log.ClearCaptured();
    EXPECT_FALSE(SerializationManager::SerializeData<SerializationManager>(
        device.platform, second, SerializationManager::kFileName));
    EXPECT_TRUE(device.log.HasCaptured("Could not write memory:/game.save"));
    EXPECT_FALSE(device.log.HasCaptured("Data written to"));
    EXPECT_EQ(File(), before);

    // A record the writer refuses (a value that does not fit its member) fails the same way.
    struct Refused {
        static NrbfValue ToNrbf(int) {
            return NrbfValue::Object(
                NrbfClass("Refused", std::string(NrbfLibrary::kGame))
                    .Add("Stats", NrbfMemberType::Class("GameStats", ""), NrbfValue::Int32(3)));
        }
    };
    device.dataFolder.failWrites = false;
    device.log.ClearCaptured();
    EXPECT_FALSE(SerializationManager::SerializeData<Refused>(device.platform, 0,
                                                              SerializationManager::kFileName));
    EXPECT_TRUE(device.log.HasCaptured("Could not write memory:/game.save: "));
    EXPECT_EQ(File(), before);
}

TEST_F(SerializationManagerTest, OnDiskAWriteWhoseTemporaryFileCannotBeMadeKeepsTheEarlierFile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("crewroll-save-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        DiskDataFolder folder(dir.string(), device.log);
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
        DiskDataFolder folder(dir.string(), device.log);
        Platform platform{device.preferences, folder,       device.resources, device.random,
                          device.clockRandom, device.audio, device.screen,    device.gameServices,
                          device.purchases,   device.log};
        ASSERT_TRUE(SerializationManager::SerializeData<SerializationManager>(
            platform, FullGame(), SerializationManager::kFileName));
        // A good record followed by 200 MB of nothing (a sparse file).
        const std::filesystem::path file = dir / "game.save";
        constexpr uintmax_t kHuge = 200u << 20;
        std::filesystem::resize_file(file, kHuge);
        device.log.ClearCaptured();
        EXPECT_EQ(SerializationManager::LoadSavedData(platform), std::nullopt);
        ASSERT_EQ(Lines(device), 1u);
        EXPECT_TRUE(
            device.log.Captured().front().starts_with("Could not read " + file.string() + ": "))
            << device.log.Captured().front();
        EXPECT_TRUE(device.log.HasCaptured(std::to_string(kHuge) + " bytes"));
        EXPECT_EQ(std::filesystem::file_size(file), kHuge);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
