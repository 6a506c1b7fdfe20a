/*
 * Turns a game in progress into a record graph and back, and reads and writes such graphs as
 * files. Saving goes from ToNrbf through a SaveGraph, which fills values into layouts built once
 * for the process, and WriteGraph encodes the result. Loading goes from ReadGraph to FromNrbf,
 * where MemberReaders find members by name and keep the first error, and then to the caller's
 * resume check. Saving matches values to members by position alone, so each Record call has to
 * follow the member order set up in Layouts.
 */
#include "persistence/SerializationManager.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/IDataFolder.h"
#include "platform/LocalTime.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

const std::string kGame(NrbfLibrary::kGame);
const std::string kPlatform(NrbfLibrary::kPlatform);

NrbfMemberType Int32Type() {
    return NrbfMemberType::Primitive(NrbfPrimitiveType::Int32);
}

using LayoutPtr = std::shared_ptr<const NrbfClass::Layout>;

// The value has to hold a record, since AsClass is used without a null test. The callers pass
// objects, structs, enumerations and lists, which are all records.
LayoutPtr LayoutOf(const NrbfValue& value) {
    return value.AsClass()->SharedLayout();
}

// The 0 is filler: callers keep the layout, or use the value to give a template's member its type.
NrbfValue EnumTemplate(const char* className) {
    return NrbfValue::Enum(className, kGame, 0);
}

// The metadata of every record a save writes, made once from one template record each, so
// that a save only fills in values (the class metadata is most of a record's building cost).
struct Layouts {
    // Shared pointers, so the records made by SaveGraph::Record refer to one layout of their class
    // instead of building their own.
    LayoutPtr root, random, stats, enemy, die, face, state, difficulty;
    // A generic list of each element type; `kind` numbers the four.
    struct List {
        LayoutPtr layout;
        NrbfMemberType elementType = NrbfMemberType::Object();
        // Also the index into SaveGraph's table of empty arrays, so it has to be unique and below
        // kListKinds.
        size_t kind = 0;
    };
    static constexpr size_t kListKinds = 4;
    List ints, texts, enemies, dice;

    static List ListFor(NrbfMemberType elementType, size_t kind) {
        // An empty list is enough, because only its class layout is kept. It is made before
        // elementType is moved into the result.
        NrbfValue empty = NrbfList::Make(elementType, {}, {.capacity = 0, .version = 0});
        return {LayoutOf(empty), std::move(elementType), kind};
    }

    // Builds one template of each class with zero or null values and keeps its layout. The order
    // in which members are added here is the order of the values in the matching Record call, so
    // the two have to change together. The list entries come first because the root's template
    // uses their element types.
    Layouts() {
        using SM = SerializationManager;
        ints = ListFor(Int32Type(), 0);
        texts = ListFor(NrbfMemberType::String(), 1);
        enemies = ListFor(NrbfMemberType::Class(SM::kEnemyClassName, kGame), 2);
        dice = ListFor(NrbfMemberType::Class(SM::kDieClassName, kGame), 3);
        face = LayoutOf(EnumTemplate(SM::kFaceClassName));
        state = LayoutOf(EnumTemplate(SM::kStateClassName));
        difficulty = LayoutOf(EnumTemplate(SM::kDifficultyClassName));

        NrbfClass enemyRecord(SM::kEnemyClassName, kGame);
        // A null value tells nothing of its type, so these four members state it. The integers
        // after them take theirs from the value given.
        enemyRecord.Add("ClassName", NrbfMemberType::String(), NrbfValue())
            .Add("ThreatName", NrbfMemberType::String(), NrbfValue())
            .Add("ActivationFaces", NrbfMemberType::SystemClass(NrbfList::ClassName(Int32Type())),
                 NrbfValue())
            .Add("MissionAssignedDice",
                 NrbfMemberType::SystemClass(NrbfList::ClassName(NrbfMemberType::String())),
                 NrbfValue())
            .Add("HealthMax", NrbfValue::Int32(0))
            .Add("HealthCurrent", NrbfValue::Int32(0))
            .Add("Damage", NrbfValue::Int32(0));
        // Struct, to match the `true` that EnemyToNrbf passes to Record: threats lie inline in
        // their list.
        enemy = LayoutOf(NrbfValue::Struct(std::move(enemyRecord)));
        die = LayoutOf(NrbfValue::Struct(NrbfClass(SM::kDieClassName, kGame)
                                             .Add("Face", EnumTemplate(SM::kFaceClassName))
                                             .Add("State", EnumTemplate(SM::kStateClassName))));

        NrbfClass statsRecord(SM::kStatsClassName, kGame);
        // The integers come in two groups because the flag and the duration stand between them:
        // integers at positions 0 to 3, the flag at 4, the duration at 5, integers again at 6 to
        // 10.
        for (const char* name : {"ShieldRecharges", "DieChanges", "HullRepaired", "DamageTaken"}) {
            statsRecord.Add(name, NrbfValue::Int32(0));
        }
        statsRecord.Add("GameDurationCounted", NrbfValue::Boolean(false))
            .Add("GameDuration", NrbfValue::Single(0.0f));
        for (const char* name : {"EnemiesRemaining", "RoundHullRepaired", "RoundDamageDealt",
                                 "RoundDiceReturned", "RoundDamageTaken"}) {
            statsRecord.Add(name, NrbfValue::Int32(0));
        }
        stats = LayoutOf(NrbfValue::Object(std::move(statsRecord)));

        NrbfClass randomRecord(SM::kRandomStateClassName, kPlatform);
        for (const char* name : {"s0", "s1", "s2", "s3"})
            randomRecord.Add(name, NrbfValue::Int32(0));
        // Kept as a value because it serves twice: for its own layout and as the typed RandomState
        // member of the root.
        NrbfValue randomState = NrbfValue::Struct(std::move(randomRecord));
        random = LayoutOf(randomState);

        // One empty list gives both threat members of the root their type.
        NrbfValue emptyEnemies = NrbfList::Make(enemies.elementType, {});
        NrbfClass rootRecord(SM::kGameClassName, kGame);
        rootRecord.Add("RandomState", randomState);
        for (const char* name : {"RoundNumber", "TotalEnemies", "ShipHpHull", "ShipHpShield"}) {
            rootRecord.Add(name, NrbfValue::Int32(0));
        }
        // GameStats is the one root member given as null, so its type has to be stated.
        rootRecord.Add("ShieldOnline", NrbfValue::Boolean(false))
            .Add("Difficulty", EnumTemplate(SM::kDifficultyClassName))
            .Add("GameStats", NrbfMemberType::Class(SM::kStatsClassName, kGame), NrbfValue())
            .Add("EnemiesActive", emptyEnemies)
            .Add("EnemiesPending", emptyEnemies)
            .Add("ShipDice", NrbfList::Make(dice.elementType, {}))
            .Add("SuddenDeath", NrbfValue::Boolean(false));
        root = LayoutOf(NrbfValue::Object(std::move(rootRecord)));
    }
};

// Built at the first call and kept until the process ends. A function-local static is constructed
// once even when several threads arrive together.
const Layouts& TheLayouts() {
    static const Layouts kLayouts;
    return kLayouts;
}

// One save's graph being built, and the records that its records share: the empty array of
// each kind of list (the lists of capacity 0 share one, as the platform's lists do) and the
// records in the spare slots of the lists of threats and dice.
class SaveGraph {
public:
    explicit SaveGraph(const Layouts& layouts) : l(layouts) {}

    // A record of `layout` with these member values; a value type is written inline.
    template <class... Values>
    NrbfValue Record(const LayoutPtr& layout, bool valueType, Values&&... values) {
        // The fold below appends the arguments from left to right, one per member, in the layout's
        // order. Nothing here compares them with the member names, so two swapped integers would
        // be saved under each other's names without an error.
        std::vector<NrbfValue> members;
        members.reserve(sizeof...(values));
        (members.push_back(NrbfValue(std::forward<Values>(values))), ...);
        NrbfClass record(layout, std::move(members), valueType);
        return valueType ? NrbfValue::Struct(std::move(record))
                         : NrbfValue::Object(std::move(record));
    }
    // An enumeration is saved as a value record with a single integer member, the shape that
    // MemberReader::Enum asks for when reading.
    NrbfValue Enum(const LayoutPtr& layout, int32_t value) {
        return Record(layout, true, NrbfValue::Int32(value));
    }
    NrbfValue String(std::string_view text) { return NrbfValue::String(std::string(text)); }

    // A list object as the platform's list stores it: `capacity` slots (the count when
    // smaller), the spare ones holding `padding`; a list of capacity 0 refers to the graph's
    // empty array of its kind.
    NrbfValue List(const Layouts::List& list, std::span<NrbfValue> elements, int32_t capacity,
                   int32_t version, const NrbfValue& padding = NrbfValue()) {
        const auto count = static_cast<int32_t>(elements.size());
        // A capacity below the count is raised to it, so passing 0 asks for no spare slots: three
        // faces give three slots. With no elements it stays 0 and the shared empty array is used.
        capacity = std::max(capacity, count);
        NrbfValue items =
            capacity > 0 ? Array(list.elementType, elements, static_cast<size_t>(capacity), padding)
                         : EmptyItems(list);
        // The values follow the list layout: the array, the number of slots in use, then the
        // version. The count is stored separately because the array may be longer.
        return Record(list.layout, false, std::move(items), NrbfValue::Int32(count),
                      NrbfValue::Int32(version));
    }
    // A list filled by adding, as the save fills its three lists.
    NrbfValue GrownList(const Layouts::List& list, std::span<NrbfValue> elements,
                        const NrbfValue& padding) {
        // Each add raises a list's version by one, so the count serves as the version too. Three
        // dice give 4 slots, size 3, version 3 and one slot of padding.
        const auto count = static_cast<int32_t>(elements.size());
        return List(list, elements, SerializationManager::GrownCapacity(count), count, padding);
    }

    // The spare slots of the lists of threats and of dice.
    const NrbfValue& NoEnemy() {
        // Null marks the record as not made yet. It is built at the first call and then reused,
        // with null texts and lists and zero numbers, like a default value of a struct.
        if (_noEnemy.IsNull()) {
            _noEnemy = Record(l.enemy, true, NrbfValue(), NrbfValue(), NrbfValue(), NrbfValue(),
                              NrbfValue::Int32(0), NrbfValue::Int32(0), NrbfValue::Int32(0));
        }
        return _noEnemy;
    }
    const NrbfValue& NoDie() {
        // Both enumerations are at 0, as in a slot that was never filled.
        if (_noDie.IsNull()) _noDie = Record(l.die, true, Enum(l.face, 0), Enum(l.state, 0));
        return _noDie;
    }

    const Layouts& l;
    // Working buffer for the lists inside threats, kept so that its memory is reused from one
    // threat to the next. It holds one list at a time: Array moves the elements out, and the next
    // use clears it first.
    std::vector<NrbfValue> scratch;

private:
    // An array of `length` slots (at least the elements): the elements, then copies of
    // `padding`.
    static NrbfValue Array(const NrbfMemberType& elementType, std::span<NrbfValue> elements,
                           size_t length, const NrbfValue& padding) {
        std::vector<NrbfValue> slots;
        slots.reserve(std::max(length, elements.size()));
        // Moves the caller's elements, so the span is left with moved-from values that must not be
        // read again.
        slots.insert(slots.end(), std::make_move_iterator(elements.begin()),
                     std::make_move_iterator(elements.end()));
        slots.resize(slots.capacity(), padding);
        return NrbfValue::Array(NrbfArray(elementType, std::move(slots)));
    }
    const NrbfValue& EmptyItems(const Layouts::List& list) {
        // One entry per kind, filled at the first empty list of that kind and reused by later ones
        // in this graph. A new SaveGraph starts with none.
        NrbfValue& items = _empty[list.kind];
        if (items.IsNull()) items = NrbfValue::Array(NrbfArray(list.elementType));
        return items;
    }

    NrbfValue _empty[Layouts::kListKinds];  // by kind of list
    NrbfValue _noEnemy, _noDie;
};

NrbfValue EnemyToNrbf(SaveGraph& save, const SerializedEnemy& enemy) {
    // A threat makes the lists of its record from its own: the capacity is the count and
    // nothing changed them since.
    const Layouts& l = save.l;
    std::vector<NrbfValue>& scratch = save.scratch;
    // Drops the moved-out values of the preceding threat but keeps the buffer's memory.
    scratch.clear();
    for (int32_t face : enemy.ActivationFaces) scratch.push_back(NrbfValue::Int32(face));
    NrbfValue faces = save.List(l.ints, scratch, 0, 0);
    // The faces have been moved into their array by now; without this the mission list would begin
    // with their leftovers.
    scratch.clear();
    for (const std::string& die : enemy.MissionAssignedDice) scratch.push_back(save.String(die));
    NrbfValue mission = save.List(l.texts, scratch, 0, 0);
    return save.Record(l.enemy, true, save.String(enemy.ClassName), save.String(enemy.ThreatName),
                       std::move(faces), std::move(mission), NrbfValue::Int32(enemy.HealthMax),
                       NrbfValue::Int32(enemy.HealthCurrent), NrbfValue::Int32(enemy.Damage));
}

NrbfValue EnemiesToNrbf(SaveGraph& save, const std::vector<SerializedEnemy>& enemies) {
    // A vector of its own, because EnemyToNrbf uses the scratch buffer for each threat's lists
    // while these elements are being gathered.
    std::vector<NrbfValue> elements;
    elements.reserve(enemies.size());
    for (const auto& enemy : enemies) elements.push_back(EnemyToNrbf(save, enemy));
    return save.GrownList(save.l.enemies, elements, save.NoEnemy());
}

// The values stand in the order of statsRecord in Layouts and are not matched by name. A new
// statistic needs a member there, a value at the same position here and a read in StatsFromNrbf.
NrbfValue StatsToNrbf(SaveGraph& save, const GameStats& stats) {
    return save.Record(
        save.l.stats, false, NrbfValue::Int32(stats.ShieldRecharges),
        NrbfValue::Int32(stats.DieChanges), NrbfValue::Int32(stats.HullRepaired),
        NrbfValue::Int32(stats.DamageTaken), NrbfValue::Boolean(stats.GameDurationCounted),
        NrbfValue::Single(stats.GameDuration), NrbfValue::Int32(stats.EnemiesRemaining),
        NrbfValue::Int32(stats.RoundHullRepaired), NrbfValue::Int32(stats.RoundDamageDealt),
        NrbfValue::Int32(stats.RoundDiceReturned), NrbfValue::Int32(stats.RoundDamageTaken));
}

// Reads by name, so the members' order in the file does not matter. A missing or mistyped member
// leaves a default value and an error in the reader, which the caller has to check before using
// the result.
GameStats StatsFromNrbf(SerializationManager::MemberReader& r) {
    GameStats stats;
    stats.ShieldRecharges = r.Int32("ShieldRecharges");
    stats.DieChanges = r.Int32("DieChanges");
    stats.HullRepaired = r.Int32("HullRepaired");
    stats.DamageTaken = r.Int32("DamageTaken");
    stats.GameDurationCounted = r.Boolean("GameDurationCounted");
    stats.GameDuration = r.Single("GameDuration");
    stats.EnemiesRemaining = r.Int32("EnemiesRemaining");
    stats.RoundHullRepaired = r.Int32("RoundHullRepaired");
    stats.RoundDamageDealt = r.Int32("RoundDamageDealt");
    stats.RoundDiceReturned = r.Int32("RoundDiceReturned");
    stats.RoundDamageTaken = r.Int32("RoundDamageTaken");
    return stats;
}

// Where the members that a mapping reads stand in a record, found by name once per class
// layout: the records of one decoded class share their layout, so a deck of threats looks
// its member names up once rather than once a threat. Valid for one graph.
template <size_t N>
class MemberIndexes {
public:
    // Keeps a reference, so the array of names has to outlive this object; the callers pass
    // namespace-scope constants.
    explicit MemberIndexes(const std::array<std::string_view, N>& names) : _names(names) {}

    const std::array<std::string_view, N>& Names() const { return _names; }
    const std::array<int32_t, N>& Of(const NrbfClass& record) {
        // Layouts are compared by address, which is why an instance must not be carried over to
        // another graph: a new layout could stand at an old address. Twenty threats with one
        // layout need 7 name searches instead of 140.
        if (&record.ClassLayout() != _layout) {
            _layout = &record.ClassLayout();
            // The index of an absent name is negative. It is stored like the others, and
            // MemberReader::Member reports it when the value is read.
            for (size_t i = 0; i < N; ++i) _indexes[i] = record.IndexOf(_names[i]);
        }
        return _indexes;
    }

private:
    const std::array<std::string_view, N>& _names;
    const NrbfClass::Layout* _layout = nullptr;
    std::array<int32_t, N> _indexes{};
};

// Reads a list of value records of `className`; `read` maps one element from its reader and
// the indexes of its members.
template <class T, size_t N, class Read>
bool RecordList(SerializationManager::MemberReader& owner, std::string_view member,
                std::string_view className, std::string_view what, MemberIndexes<N>& indexes,
                SerializationManager::MemberReader::ListLayouts& lists, std::vector<T>& out,
                Read read) {
    // An owner that has already failed gets an empty span, so the loop does not run and the first
    // error stands.
    std::span<const NrbfValue> items = owner.List(member);
    out.reserve(items.size());
    for (size_t i = 0; i < items.size() && owner.Ok(); ++i) {
        const NrbfClass* element = items[i].AsClass();
        // The list's own class does not settle what its items are, so each one is checked before a
        // reader is made on it.
        if (element == nullptr || element->ClassName() != className) {
            owner.Fail(std::string(what) + " " + std::to_string(i) + " is not a " +
                       std::string(className));
            break;
        }
        // The index lets an error name the element, as in "crew die 2: Face is null".
        SerializationManager::MemberReader r(*element, what, static_cast<int32_t>(i));
        // Shares the list layouts already checked, so that the lists inside later threats can take
        // the short way in List.
        r.Remember(lists);
        T value = read(r, indexes.Names(), indexes.Of(*element));
        // Each reader holds its own error, so the element's has to be handed on to the owner. The
        // incomplete value is not added.
        if (!r.Ok()) {
            owner.Fail(r.Error());
            break;
        }
        out.push_back(std::move(value));
    }
    return owner.Ok();
}

// Positions count: EnemyFromNrbf uses name[2] and at[2] as a pair for the faces, so a change of
// order here has to be followed there.
constexpr std::array<std::string_view, 7> kEnemyMembers = {
    "ClassName", "ThreatName",    "ActivationFaces", "MissionAssignedDice",
    "HealthMax", "HealthCurrent", "Damage"};

// Reads its members without testing in between: after a failure the later reads return defaults,
// and RecordList discards the value when it finds that the reader failed.
SerializedEnemy EnemyFromNrbf(SerializationManager::MemberReader& r,
                              const std::array<std::string_view, 7>& name,
                              const std::array<int32_t, 7>& at) {
    SerializedEnemy enemy;
    enemy.ClassName = r.String(name[0], at[0]);
    enemy.ThreatName = r.String(name[1], at[1]);
    r.Int32List(name[2], at[2], enemy.ActivationFaces);
    r.StringList(name[3], at[3], enemy.MissionAssignedDice);
    enemy.HealthMax = r.Int32(name[4], at[4]);
    enemy.HealthCurrent = r.Int32(name[5], at[5]);
    enemy.Damage = r.Int32(name[6], at[6]);
    return enemy;
}

constexpr std::array<std::string_view, 2> kDieMembers = {"Face", "State"};

SerializedGame::SerializedDie DieFromNrbf(SerializationManager::MemberReader& r,
                                          const std::array<std::string_view, 2>& name,
                                          const std::array<int32_t, 2>& at) {
    // Enum returns a number below the given count, or 0 after a failure, so the cast gets a value
    // in range.
    auto face = static_cast<CrewDieFace>(
        r.Enum(name[0], at[0], SerializationManager::kFaceClassName, kCrewDieFaceCount));
    auto state = static_cast<CrewDieState>(
        r.Enum(name[1], at[1], SerializationManager::kStateClassName, kCrewDieStateCount));
    return {face, state};
}

}  // namespace

// --- The saved game of this run ------------------------------------------------------------

SerializationManager::SerializationManager(Platform& platform)
    : _platform(platform), _fileName(platform.dataFolder.PathOf(kFileName)) {}

// The instance methods pass their platform to the static versions below, which hold the logic.
std::optional<SerializedGame> SerializationManager::LoadSavedData(const ResumeCheck& canResume) {
    return LoadSavedData(_platform, canResume);
}

// The interface returns nothing, so whether the write succeeded is not passed on to the caller.
void SerializationManager::SerializeGameState(const SerializedGame& game) {
    SerializeData<SerializationManager>(_platform, game, kFileName);
}

bool SerializationManager::HasSavedData() const {
    return HasSavedData(_platform);
}

void SerializationManager::RemoveSaveData() {
    RemoveSaveData(_platform);
}

// --- The same on any platform ----------------------------------------------------------------

std::optional<SerializedGame> SerializationManager::LoadSavedData(Platform& platform,
                                                                  const ResumeCheck& canResume) {
    // Having no saved game is an ordinary case and ends without a log line.
    if (!HasSavedData(platform)) return std::nullopt;
    std::optional<NrbfValue> root = ReadGraph(platform, kFileName);
    if (!root) return std::nullopt;
    NrbfResult<SerializedGame> game = FromNrbf(*root);
    // The check gets only a game that was mapped in full. A refusal replaces the result with a
    // failure, so that malformed and refused games leave through the one log call below. An empty
    // canResume accepts any well-formed game.
    if (game && canResume) {
        const std::string problem = canResume(*game);
        if (!problem.empty()) game = NrbfFailure{"the game cannot be resumed: " + problem};
    }
    if (!game) {
        LogReadFailure(platform, kFileName, game.Error());
        return std::nullopt;
    }
    // Logged only after decoding, mapping and the check have passed, so one load does not report
    // both success and failure.
    LogRead(platform, kFileName);
    // `*game` is part of the result object, so without the move the record would be copied into
    // the optional.
    return std::move(*game);
}

bool SerializationManager::HasSavedData(Platform& platform) {
    return platform.dataFolder.Exists(kFileName);
}

void SerializationManager::RemoveSaveData(Platform& platform) {
    // Delete is asked for only when the file is there, so a second call does nothing.
    if (platform.dataFolder.Exists(kFileName)) platform.dataFolder.Delete(kFileName);
}

// --- The record mapping ----------------------------------------------------------------------

NrbfValue SerializationManager::ToNrbf(const SerializedGame& game) {
    const Layouts& l = TheLayouts();
    SaveGraph save(l);
    // Room for the first 8 entries, reused by later lists; a longer list makes the buffer grow.
    save.scratch.reserve(8);

    std::vector<NrbfValue> dice;
    dice.reserve(game.ShipDice.size());
    for (const SerializedDie& die : game.ShipDice) {
        dice.push_back(save.Record(l.die, true, save.Enum(l.face, static_cast<int32_t>(die.Face)),
                                   save.Enum(l.state, static_cast<int32_t>(die.State))));
    }
    const RandomState& r = game.RandomState;
    // The order is that of rootRecord in Layouts. C++ leaves open which of the two EnemiesToNrbf
    // calls runs first; that does not matter, because each threat clears the scratch buffer for
    // itself. Absent statistics become a null member.
    return save.Record(
        l.root, false,
        save.Record(l.random, true, NrbfValue::Int32(r.s0), NrbfValue::Int32(r.s1),
                    NrbfValue::Int32(r.s2), NrbfValue::Int32(r.s3)),
        NrbfValue::Int32(game.RoundNumber), NrbfValue::Int32(game.TotalEnemies),
        NrbfValue::Int32(game.ShipHpHull), NrbfValue::Int32(game.ShipHpShield),
        NrbfValue::Boolean(game.ShieldOnline),
        save.Enum(l.difficulty, static_cast<int32_t>(game.Difficulty)),
        game.GameStats ? StatsToNrbf(save, *game.GameStats) : NrbfValue(),
        EnemiesToNrbf(save, game.EnemiesActive), EnemiesToNrbf(save, game.EnemiesPending),
        save.GrownList(l.dice, dice, save.NoDie()), NrbfValue::Boolean(game.SuddenDeath));
}

NrbfResult<SerializedGame> SerializationManager::FromNrbf(const NrbfValue& root) {
    const NrbfClass* record = root.AsClass();
    if (record == nullptr || record->ClassName() != kGameClassName) {
        return NrbfFailure{std::string("the root is not a ") + kGameClassName};
    }
    MemberReader r(*record, "the saved game");
    SerializedGame game;
    // The empty class name accepts a record of any class here; what counts is that it has the four
    // integers.
    if (const NrbfClass* random = r.Class("RandomState", "", false)) {
        MemberReader state(*random, "the generator state");
        // Values in braces are read from left to right, so an error names the earliest bad member.
        game.RandomState = {state.Int32("s0"), state.Int32("s1"), state.Int32("s2"),
                            state.Int32("s3")};
        // A nested reader's error has to be passed to `r`, because only `r` is tested at the end.
        if (!state.Ok()) r.Fail(state.Error());
    }
    game.RoundNumber = r.Int32("RoundNumber");
    game.TotalEnemies = r.Int32("TotalEnemies");
    game.ShipHpHull = r.Int32("ShipHpHull");
    game.ShipHpShield = r.Int32("ShipHpShield");
    game.ShieldOnline = r.Boolean("ShieldOnline");
    game.Difficulty = static_cast<GameSettings::Difficulty>(
        r.Enum("Difficulty", kDifficultyClassName, GameSettings::kDifficultyCount));
    // Null is allowed here: the game's statistics then stay empty, and ToNrbf writes null for them
    // again.
    if (const NrbfClass* stats = r.Class("GameStats", kStatsClassName, true)) {
        MemberReader s(*stats, "the statistics");
        game.GameStats = std::make_shared<GameStats>(StatsFromNrbf(s));
        if (!s.Ok()) r.Fail(s.Error());
    }
    // Used by `r` and by the element readers, so a list layout checked once is known for the
    // board, the deck and the dice.
    MemberReader::ListLayouts lists;
    r.Remember(lists);
    // Serves both threat lists, so the deck needs no new search when its records share the board's
    // layout.
    MemberIndexes<7> enemyMembers(kEnemyMembers);
    RecordList(r, "EnemiesActive", kEnemyClassName, "threat on the board", enemyMembers, lists,
               game.EnemiesActive, EnemyFromNrbf);
    RecordList(r, "EnemiesPending", kEnemyClassName, "threat in the deck", enemyMembers, lists,
               game.EnemiesPending, EnemyFromNrbf);
    MemberIndexes<2> dieMembers(kDieMembers);
    RecordList(r, "ShipDice", kDieClassName, "crew die", dieMembers, lists, game.ShipDice,
               DieFromNrbf);
    game.SuddenDeath = r.Boolean("SuddenDeath");
    // The single test for the whole mapping: whatever was filled in is dropped if a read has
    // failed.
    if (!r.Ok()) return NrbfFailure{r.Error()};
    return game;
}

// Capacity of a list grown by adding: 4 slots at first, then doubled as needed. So 0 gives 0, 4
// gives 4, 5 gives 8 and 9 gives 16. A negative count is treated as 0.
int32_t SerializationManager::GrownCapacity(int32_t count) {
    if (count <= 0) return 0;
    int32_t capacity = 4;
    while (capacity < count) capacity *= 2;
    return capacity;
}

// --- Every record file -----------------------------------------------------------------------

bool SerializationManager::WriteGraph(Platform& platform, const NrbfValue& graph,
                                      const std::string& fileName) {
    const std::string path = platform.dataFolder.PathOf(fileName);
    // The graph is encoded in memory before the file is touched, so a graph that cannot be encoded
    // leaves the stored file as it was.
    NrbfResult<std::vector<uint8_t>> bytes = NrbfWriter::Write(graph);
    if (!bytes) {
        platform.log.Error("Could not write " + path + ": " + bytes.Error());
        return false;
    }
    if (!platform.dataFolder.Write(fileName, *bytes)) {
        platform.log.Error("Could not write " + path + "; it keeps its earlier content");
        return false;
    }
    platform.log.Info("Data written to " + path + " at " + FormatLocalTime("%H:%M:%S"));
    return true;
}

std::optional<NrbfValue> SerializationManager::ReadGraph(Platform& platform,
                                                         const std::string& fileName) {
    // A missing file returns nothing and logs nothing. The caller gets the same empty result as
    // after a failure, and only the log tells the two apart.
    if (!platform.dataFolder.Exists(fileName)) return std::nullopt;
    std::string error;
    std::optional<std::vector<uint8_t>> bytes = platform.dataFolder.Read(fileName, &error);
    if (!bytes) {
        // Read may fail without giving a text, so a general reason replaces an empty one.
        LogReadFailure(platform, fileName, error.empty() ? "the file cannot be opened" : error);
        return std::nullopt;
    }
    NrbfResult<NrbfValue> root = NrbfReader::Read(*bytes);
    if (!root) {
        LogReadFailure(platform, fileName, root.Error());
        return std::nullopt;
    }
    // Success is not logged here, because the caller still has to map the graph and may refuse it;
    // LogRead is there for afterwards.
    return std::move(*root);
}

void SerializationManager::LogReadFailure(Platform& platform, const std::string& fileName,
                                          const std::string& message) {
    platform.log.Error("Could not read " + platform.dataFolder.PathOf(fileName) + ": " + message);
}

void SerializationManager::LogRead(Platform& platform, const std::string& fileName) {
    platform.log.Info("Data read from " + platform.dataFolder.PathOf(fileName));
}

// --- MemberReader ----------------------------------------------------------------------------

SerializationManager::MemberReader::MemberReader(const NrbfClass& record, std::string_view where,
                                                 int32_t index)
    : _record(record), _where(where), _index(index) {}

// Put together only when an error is reported, so good reads build no text. A negative index marks
// a record that is no list element and leaves the number out: "the saved game", but "crew die 2".
std::string SerializationManager::MemberReader::Where() const {
    std::string where(_where);
    if (_index >= 0) {
        where += ' ';
        where += std::to_string(_index);
    }
    return where;
}

void SerializationManager::MemberReader::Fail(std::string message) {
    // The first error is kept and later ones are ignored, since they may only be its consequences.
    if (_error.empty()) _error = std::move(message);
}

const NrbfValue* SerializationManager::MemberReader::Member(std::string_view name, int32_t index) {
    // This lets a mapping run on after an error: a failed reader gives null here, and the typed
    // reads turn that into 0, false or an empty text without looking at the record.
    if (!Ok()) return nullptr;
    // Has to come before the cast below, where -1 would become a huge index.
    if (index < 0) {
        Fail(Where() + " has no member " + std::string(name));
        return nullptr;
    }
    return &_record.MemberValue(static_cast<size_t>(index));
}

// The reads that take a name alone search for it at each call, which suits records that occur
// once. List elements use the versions with an index from MemberIndexes.
int32_t SerializationManager::MemberReader::Int32(std::string_view name) {
    return Int32(name, _record.IndexOf(name));
}

bool SerializationManager::MemberReader::Boolean(std::string_view name) {
    return Boolean(name, _record.IndexOf(name));
}

float SerializationManager::MemberReader::Single(std::string_view name) {
    const NrbfValue* value = Member(name, _record.IndexOf(name));
    std::optional<float> v = value ? value->AsSingle() : std::nullopt;
    // A null `value` means that the reader has already failed and holds an error. This test is for
    // a member that is there but has another type.
    if (value && !v) Fail(Where() + ": " + std::string(name) + " is not a Single");
    return v.value_or(0.0f);
}

std::string SerializationManager::MemberReader::String(std::string_view name) {
    return String(name, _record.IndexOf(name));
}

int32_t SerializationManager::MemberReader::Enum(std::string_view name, std::string_view className,
                                                 int32_t count) {
    return Enum(name, _record.IndexOf(name), className, count);
}

const NrbfClass* SerializationManager::MemberReader::Class(std::string_view name,
                                                           std::string_view className,
                                                           bool nullable) {
    return Class(name, _record.IndexOf(name), className, nullable);
}

std::span<const NrbfValue> SerializationManager::MemberReader::List(std::string_view name) {
    return List(name, _record.IndexOf(name));
}

void SerializationManager::MemberReader::Int32List(std::string_view name,
                                                   std::vector<int32_t>& out) {
    Int32List(name, _record.IndexOf(name), out);
}

void SerializationManager::MemberReader::StringList(std::string_view name,
                                                    std::vector<std::string>& out) {
    StringList(name, _record.IndexOf(name), out);
}

int32_t SerializationManager::MemberReader::Int32(std::string_view name, int32_t index) {
    const NrbfValue* value = Member(name, index);
    std::optional<int32_t> v = value ? value->AsInt32() : std::nullopt;
    if (value && !v) Fail(Where() + ": " + std::string(name) + " is not an Int32");
    // The 0 after a failure is filler; only Ok() tells it from a stored 0.
    return v.value_or(0);
}

bool SerializationManager::MemberReader::Boolean(std::string_view name, int32_t index) {
    const NrbfValue* value = Member(name, index);
    std::optional<bool> v = value ? value->AsBoolean() : std::nullopt;
    if (value && !v) Fail(Where() + ": " + std::string(name) + " is not a Boolean");
    return v.value_or(false);
}

std::string SerializationManager::MemberReader::String(std::string_view name, int32_t index) {
    const NrbfValue* value = Member(name, index);
    const std::string* v = value ? value->AsString() : nullptr;
    if (value && !v) Fail(Where() + ": " + std::string(name) + " is not text");
    // Copies the text, so the result does not depend on the graph's lifetime.
    return v ? *v : std::string();
}

int32_t SerializationManager::MemberReader::Enum(std::string_view name, int32_t index,
                                                 std::string_view className, int32_t count) {
    // An enumeration is a record of its own class, so Class can do the tests for null and for the
    // class name.
    const NrbfClass* record = Class(name, index, className, false);
    if (record == nullptr) return 0;
    std::optional<int32_t> v;
    // The member count and name are tested too, so that a record with the right class name but
    // other content is refused.
    if (record->MemberCount() == 1 && record->MemberName(0) == "value__") {
        v = record->MemberValue(0).AsInt32();
    }
    if (!v) {
        Fail(Where() + ": " + std::string(name) + " is not an enumeration value");
        return 0;
    }
    // Keeps the number fit for a cast to the enumeration: with a count of 3, the values 0 to 2
    // pass, while -1 and 3 fail.
    if (*v < 0 || *v >= count) {
        Fail(Where() + ": " + std::string(name) + " has the value " + std::to_string(*v) +
             ", outside " + std::string(className));
        return 0;
    }
    return *v;
}

const NrbfClass* SerializationManager::MemberReader::Class(std::string_view name, int32_t index,
                                                           std::string_view className,
                                                           bool nullable) {
    const NrbfValue* value = Member(name, index);
    if (value == nullptr) return nullptr;
    // With `nullable` a null comes back without an error, so the caller tells an allowed null from
    // a failure by Ok().
    if (value->IsNull()) {
        if (!nullable) Fail(Where() + ": " + std::string(name) + " is null");
        return nullptr;
    }
    const NrbfClass* record = value->AsClass();
    // An empty className accepts any record, which List relies on because it tests the list's
    // class itself.
    if (record == nullptr || (!className.empty() && record->ClassName() != className)) {
        Fail(Where() + ": " + std::string(name) + " is not a " +
             std::string(className.empty() ? "record" : className));
        return nullptr;
    }
    return record;
}

std::span<const NrbfValue> SerializationManager::MemberReader::List(std::string_view name,
                                                                    int32_t index) {
    const NrbfClass* list = Class(name, index, "", false);
    if (list == nullptr) return {};
    const NrbfClass::Layout* layout = &list->ClassLayout();
    // The short way: a layout found here belonged to a list that passed the full check, so its
    // class and member names need not be compared again.
    if (_lists != nullptr) {
        for (const NrbfClass::Layout* known : _lists->known) {
            if (known != layout) continue;
            // A sound list's layout: only its values are left to check.
            const std::optional<int32_t> size = list->MemberValue(1).AsInt32();
            const NrbfArray* items = list->MemberValue(0).AsArray();
            // The size belongs to this one list, so it is checked each time. With 4 slots, size 3
            // yields the first three items and drops the padding, while size 5 would run past the
            // array and goes on to the full check.
            if (size && *size >= 0 && items != nullptr &&
                static_cast<size_t>(*size) <= items->Size()) {
                return items->Elements().first(static_cast<size_t>(*size));
            }
            // Values that do not fit leave the loop without an error of their own; the full check
            // below decides and supplies the text.
            break;
        }
    }
    if (!NrbfList::IsListClassName(list->ClassName())) {
        Fail(Where() + ": " + std::string(name) + " is not a list");
        return {};
    }
    NrbfResult<std::span<const NrbfValue>> items = NrbfList::Items(*list);
    if (!items) {
        Fail(Where() + ": " + std::string(name) + ": " + items.Error());
        return {};
    }
    // The short way reads members 0 and 1 by position, so only a layout with the array first and
    // the size second may be remembered. A list in another order is still returned, but takes the
    // full check each time.
    const bool sound = list->MemberCount() >= 2 && list->MemberName(0) == "_items" &&
                       list->MemberName(1) == "_size";
    if (_lists != nullptr && sound) {
        // Kept in place of the oldest.
        std::copy_backward(_lists->known, _lists->known + 3, _lists->known + 4);
        // The first three entries have moved up by one and the last has dropped out: A, B, C, D
        // and a new E become E, A, B, C. Four places match the four kinds of list in a saved game.
        _lists->known[0] = layout;
    }
    return *items;
}

void SerializationManager::MemberReader::Int32List(std::string_view name, int32_t index,
                                                   std::vector<int32_t>& out) {
    std::span<const NrbfValue> items = List(name, index);
    // Items are appended and `out` is not cleared first; the mapping passes lists of a newly made
    // threat.
    out.reserve(items.size());
    for (const NrbfValue& item : items) {
        std::optional<int32_t> v = item.AsInt32();
        // Stops at the first bad item. Those before it stay in `out`, but the reader has failed by
        // then and the mapping discards the threat.
        if (!v) {
            Fail(Where() + ": " + std::string(name) + " holds something other than Int32");
            return;
        }
        out.push_back(*v);
    }
}

void SerializationManager::MemberReader::StringList(std::string_view name, int32_t index,
                                                    std::vector<std::string>& out) {
    // After a failure the span is empty, so the loop adds nothing and the error already recorded
    // stands.
    std::span<const NrbfValue> items = List(name, index);
    out.reserve(items.size());
    for (const NrbfValue& item : items) {
        const std::string* v = item.AsString();
        if (v == nullptr) {
            Fail(Where() + ": " + std::string(name) + " holds something other than text");
            return;
        }
        out.push_back(*v);
    }
}
