/*
 * Supplies the reference saves in two forms: as raw bytes from the test data directory and as
 * graphs built in code. Build maps a name to a builder, and the builders assemble classes, lists
 * and enumerations through the small helpers above them. The graphs must match the saves down to
 * the written bytes, so member order, list capacity, list version and the contents of unused slots
 * count as much as the visible values.
 */
#include "NrbfReferenceGraphs.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"

namespace {

const std::string kGame(NrbfLibrary::kGame);
const std::string kPlatform(NrbfLibrary::kPlatform);

NrbfMemberType Int32Type() {
    return NrbfMemberType::Primitive(NrbfPrimitiveType::Int32);
}

NrbfValue Enum(const char* className, int32_t value) {
    return NrbfValue::Enum(className, kGame, value);
}

NrbfValue IntList(std::vector<int32_t> values) {
    std::vector<NrbfValue> elements;
    for (int32_t v : values) elements.push_back(NrbfValue::Int32(v));
    // Lists made from a collection: the capacity is the count and nothing changed them.
    return NrbfList::Make(Int32Type(), std::move(elements), {.capacity = -1, .version = 0});
}

// The shape is left to the caller because lists with the same texts can still differ in capacity
// and version. The texts are taken by value and moved into the elements.
NrbfValue TextList(std::vector<std::string> values, NrbfList::Shape shape) {
    std::vector<NrbfValue> elements;
    for (auto& v : values) elements.push_back(NrbfValue::String(std::move(v)));
    return NrbfList::Make(NrbfMemberType::String(), std::move(elements), shape);
}

// An absent optional becomes a null member, which differs from an empty text or list. Enemy{}
// therefore gives a record with four nulls and three zeros, used as padding in Game. The
// initialisers there are positional, so the maximum health must stay before the current health.
struct Enemy {
    std::optional<std::string> className;
    std::optional<std::string> threatName;
    std::optional<std::vector<int32_t>> faces;
    std::optional<std::vector<std::string>> mission;
    int32_t healthMax = 0;
    int32_t healthCurrent = 0;
    int32_t damage = 0;
};

NrbfValue SerializedEnemy(const Enemy& e) {
    auto text = [](const std::optional<std::string>& s) {
        return s ? NrbfValue::String(*s) : NrbfValue::Null();
    };
    NrbfClass record("EnemyData+SerializedEnemy", kGame);
    // The texts and lists state their member type because a null value cannot show which type the
    // member has. The three numbers are never null, so their values are enough.
    record.Add("ClassName", NrbfMemberType::String(), text(e.className))
        .Add("ThreatName", NrbfMemberType::String(), text(e.threatName))
        .Add("ActivationFaces", NrbfMemberType::SystemClass(NrbfList::ClassName(Int32Type())),
             e.faces ? IntList(*e.faces) : NrbfValue::Null())
        .Add("MissionAssignedDice",
             NrbfMemberType::SystemClass(NrbfList::ClassName(NrbfMemberType::String())),
             e.mission ? TextList(*e.mission, {.capacity = -1, .version = 0}) : NrbfValue::Null())
        .Add("HealthMax", NrbfValue::Int32(e.healthMax))
        .Add("HealthCurrent", NrbfValue::Int32(e.healthCurrent))
        .Add("Damage", NrbfValue::Int32(e.damage));
    return NrbfValue::Struct(std::move(record));
}

// Takes the raw enumeration numbers and does not check them; the printer is what rejects a number
// without a name.
NrbfValue SerializedDie(int32_t face, int32_t state) {
    return NrbfValue::Struct(NrbfClass("SerializationManager+SerializedGame+SerializedDie", kGame)
                                 .Add("Face", Enum("ShipDie+Face", face))
                                 .Add("State", Enum("ShipDie+State", state)));
}

}  // namespace

// Each name is also the stem of a .save and an .expected.txt file and a case in Build, so a new
// name needs all three.
std::vector<std::string> NrbfReferenceGraphs::Names() {
    return {"highscore",    "customgame", "customgame-default",
            "achievements", "game",       "game-nullstats"};
}

// Binary mode keeps line-end translation from changing the bytes on Windows. A file that cannot be
// opened gives an empty vector.
std::vector<uint8_t> NrbfReferenceGraphs::Bytes(const std::string& name) {
    std::ifstream in(std::string(CREWROLL_TESTDATA_DIR) + "/nrbf/" + name + ".save",
                     std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// An unknown name gives a default-constructed value and no error, so a name without a case here
// shows up only when the result is compared.
NrbfValue NrbfReferenceGraphs::Build(const std::string& name) {
    if (name == "highscore") return HighScore(194);
    if (name == "customgame") return CustomGame(false);
    if (name == "customgame-default") return CustomGame(true);
    if (name == "achievements") return Achievements();
    if (name == "game") return Game(true);
    if (name == "game-nullstats") return Game(false);
    return NrbfValue();
}

NrbfValue NrbfReferenceGraphs::HighScore(int32_t score) {
    return NrbfValue::Object(NrbfClass("HighScoreManager+HighScoreData", kGame)
                                 .Add("HighScore", NrbfValue::Int32(score)));
}

// Builds the custom configuration with the default numbers (0, 36 and 2, no exclusions, no sudden
// death) or with changed ones (3, 10 and 5, two exclusions, sudden death). The difficulty is 4,
// Custom, in both.
NrbfValue NrbfReferenceGraphs::CustomGame(bool defaults) {
    // Two texts with capacity 4 and version 2 are what a .NET List has after two adds: the first
    // add makes room for four, and each add raises the version by one.
    NrbfValue excluded = defaults ? TextList({}, {.capacity = 0, .version = 0})
                                  : TextList({"tid.enemy.spacepirates", "tid.enemy.nebula"},
                                             {.capacity = 4, .version = 2});
    return NrbfValue::Object(NrbfClass("CustomGameConfig", kGame)
                                 .Add("Difficulty", Enum("GameSettings+Difficulty", 4))
                                 .Add("ExcludedEnemies", excluded)
                                 .Add("NDontPanics", NrbfValue::Int32(defaults ? 0 : 3))
                                 .Add("NTotalThreats", NrbfValue::Int32(defaults ? 36 : 10))
                                 .Add("NInitialThreats", NrbfValue::Int32(defaults ? 2 : 5))
                                 .Add("SuddenDeath", NrbfValue::Boolean(!defaults)));
}

// The root of this graph is the list itself, with no class around it.
NrbfValue NrbfReferenceGraphs::Achievements() {
    std::vector<NrbfValue> statuses;
    // The index serves as the enumeration value, and i % 3 makes the counts run 0, 1, 2, 0 and so
    // on. The last status, 16, has a count of 1.
    for (int32_t i = 0; i < 17; ++i) {
        statuses.push_back(
            NrbfValue::Object(NrbfClass("AchievementStatus", kGame)
                                  .Add("_achievement", Enum("Achievement", i))
                                  .Add("_currentRepetitions", NrbfValue::Int32(i % 3))));
    }
    // Capacity 32 follows from growth by doubling: 4, 8 and 16 are too small for 17 elements.
    // Version 17 stands for one change per add.
    return NrbfList::Make(NrbfMemberType::Class("AchievementStatus", kGame), std::move(statuses),
                          {.capacity = 32, .version = 17});
}

NrbfValue NrbfReferenceGraphs::Game(bool withStats) {
    // The element types are named once and passed to Make, so that an empty list can state its
    // type too.
    const NrbfMemberType enemyType = NrbfMemberType::Class("EnemyData+SerializedEnemy", kGame);
    const NrbfMemberType dieType =
        NrbfMemberType::Class("SerializationManager+SerializedGame+SerializedDie", kGame);
    // The elements are structs, so a slot past the count holds a whole record and not a null. The
    // active list has one such slot, 4 less 3, and the pending list has two, 4 less 2.
    const NrbfValue noEnemy = SerializedEnemy(Enemy{});

    // In these rows the numbers at the end are maximum health, current health and damage, so 3, 2,
    // 2 is a threat with 2 of 3 left.
    NrbfValue active = NrbfList::Make(
        enemyType,
        {SerializedEnemy({"EnemyShipData", "tid.enemy.spacepirates", std::vector{1, 3},
                          std::vector<std::string>{}, 3, 2, 2}),
         SerializedEnemy({"EnemyShipHijackersData", "tid.enemy.hijackers", std::vector{4, 5},
                          std::vector<std::string>{"ShipDie02"}, 4, 4, 2}),
         SerializedEnemy({"EnemyPandemicData", "tid.enemy.pandemic", std::vector{1},
                          std::vector<std::string>{}, 0, 0, 0})},
        {.capacity = 4, .version = 3, .padding = noEnemy});
    NrbfValue pending = NrbfList::Make(
        enemyType,
        {SerializedEnemy({"EnemyDontPanicData", "tid.enemy.dontpanic", std::vector<int32_t>{},
                          std::vector<std::string>{}, 0, 0, 0}),
         SerializedEnemy({"EnemyShipRaidersData", "tid.enemy.raiders", std::vector{4, 6},
                          std::vector<std::string>{}, 2, 2, 2})},
        {.capacity = 4, .version = 2, .padding = noEnemy});
    if (!withStats) {
        // This save has no threats: both lists are new, empty and share the empty array.
        active = NrbfList::Make(enemyType, {}, {.capacity = 0, .version = 0});
        pending = NrbfList::Make(enemyType, {}, {.capacity = 0, .version = 0});
    }
    // Faces: Commander 0, Scanner 5, None 6; states: None 0, Infirmary 2, Scanner 3, Mission 4.
    NrbfValue dice = NrbfList::Make(dieType,
                                    {SerializedDie(6, 0), SerializedDie(0, 4), SerializedDie(6, 2),
                                     SerializedDie(5, 3), SerializedDie(6, 0), SerializedDie(6, 0)},
                                    {.capacity = 8, .version = 6, .padding = SerializedDie(0, 0)});

    // Left as it is when withStats is false; the printer then has to show GameStats=null.
    NrbfValue stats;
    if (withStats) {
        // The order of the Add calls is the order in which the printer lists these members. 312.75
        // has an exact binary form, so the float carries no rounding.
        stats = NrbfValue::Object(NrbfClass("GameStats", kGame)
                                      .Add("ShieldRecharges", NrbfValue::Int32(2))
                                      .Add("DieChanges", NrbfValue::Int32(1))
                                      .Add("HullRepaired", NrbfValue::Int32(3))
                                      .Add("DamageTaken", NrbfValue::Int32(9))
                                      .Add("GameDurationCounted", NrbfValue::Boolean(true))
                                      .Add("GameDuration", NrbfValue::Single(312.75f))
                                      .Add("EnemiesRemaining", NrbfValue::Int32(0))
                                      .Add("RoundHullRepaired", NrbfValue::Int32(0))
                                      .Add("RoundDamageDealt", NrbfValue::Int32(0))
                                      .Add("RoundDiceReturned", NrbfValue::Int32(0))
                                      .Add("RoundDamageTaken", NrbfValue::Int32(0)));
    }

    // Members are added in the order of the saved class; moving a call would change the written
    // bytes even though the printed lines stay the same. GameStats states its type because its
    // value may be null.
    NrbfClass root("SerializationManager+SerializedGame", kGame);
    // This struct belongs to the kPlatform library, while the other classes built here belong to
    // kGame.
    root.Add("RandomState", NrbfValue::Struct(NrbfClass("RandomState", kPlatform)
                                                  .Add("s0", NrbfValue::Int32(123456789))
                                                  .Add("s1", NrbfValue::Int32(-362436069))
                                                  .Add("s2", NrbfValue::Int32(521288629))
                                                  .Add("s3", NrbfValue::Int32(88675123))))
        .Add("RoundNumber", NrbfValue::Int32(7))
        .Add("TotalEnemies", NrbfValue::Int32(42))
        .Add("ShipHpHull", NrbfValue::Int32(5))
        .Add("ShipHpShield", NrbfValue::Int32(2))
        .Add("ShieldOnline", NrbfValue::Boolean(true))
        .Add("Difficulty", Enum("GameSettings+Difficulty", 1))
        .Add("GameStats", NrbfMemberType::Class("GameStats", kGame), stats)
        .Add("EnemiesActive", active)
        .Add("EnemiesPending", pending)
        .Add("ShipDice", dice)
        .Add("SuddenDeath", NrbfValue::Boolean(!withStats));
    // The root is moved into the value, so further members must be added before this point.
    return NrbfValue::Object(std::move(root));
}
