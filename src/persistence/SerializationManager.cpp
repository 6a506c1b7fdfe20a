#include "persistence/SerializationManager.h"

#include <ctime>
#include <set>

#include "game/DiceArea.h"
#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"
#include "platform/Engine.h"
#include "platform/IDataFolder.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"
#include "services/Services.h"
#include "threats/EnemyRegistry.h"
#include "threats/ThreatArea.h"

namespace {

const std::string kGame(NrbfLibrary::kGame);
const std::string kPlatform(NrbfLibrary::kPlatform);
constexpr size_t kDiceInRow = 6;
constexpr int32_t kDifficultyCount = 5;

std::string TimeOfDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

NrbfMemberType Int32Type() {
    return NrbfMemberType::Primitive(NrbfPrimitiveType::Int32);
}

NrbfMemberType EnemyType() {
    return NrbfMemberType::Class(SerializationManager::kEnemyClassName, kGame);
}

NrbfMemberType DieType() {
    return NrbfMemberType::Class(SerializationManager::kDieClassName, kGame);
}

NrbfValue Enum(const char* className, int32_t value) {
    return NrbfValue::Enum(className, kGame, value);
}

// A list made from a collection, as a threat makes the lists of its record: the capacity is
// the count and nothing changed it since.
template <class T, class Make>
NrbfValue CopiedList(NrbfMemberType elementType, const std::vector<T>& values, Make make) {
    std::vector<NrbfValue> elements;
    elements.reserve(values.size());
    for (const T& value : values) elements.push_back(make(value));
    return NrbfList::Make(std::move(elementType), std::move(elements),
                          {.capacity = -1, .version = 0});
}

// A list filled by adding, as the save fills its three lists; the spare slots hold `padding`.
NrbfValue GrownList(NrbfMemberType elementType, std::vector<NrbfValue> elements,
                    NrbfValue padding) {
    const auto count = static_cast<int32_t>(elements.size());
    return NrbfList::Make(std::move(elementType), std::move(elements),
                          {.capacity = SerializationManager::GrownCapacity(count),
                           .version = count,
                           .padding = std::move(padding)});
}

NrbfValue EnemyRecord(const NrbfValue& className, const NrbfValue& threatName,
                      const NrbfValue& faces, const NrbfValue& mission, int32_t healthMax,
                      int32_t healthCurrent, int32_t damage) {
    NrbfClass record(SerializationManager::kEnemyClassName, kGame);
    record.Add("ClassName", NrbfMemberType::String(), className)
        .Add("ThreatName", NrbfMemberType::String(), threatName)
        .Add("ActivationFaces", NrbfMemberType::SystemClass(NrbfList::ClassName(Int32Type())),
             faces)
        .Add("MissionAssignedDice",
             NrbfMemberType::SystemClass(NrbfList::ClassName(NrbfMemberType::String())), mission)
        .Add("HealthMax", NrbfValue::Int32(healthMax))
        .Add("HealthCurrent", NrbfValue::Int32(healthCurrent))
        .Add("Damage", NrbfValue::Int32(damage));
    return NrbfValue::Struct(std::move(record));
}

NrbfValue EnemyToNrbf(const EnemyData::SerializedEnemy& enemy) {
    return EnemyRecord(NrbfValue::String(enemy.ClassName), NrbfValue::String(enemy.ThreatName),
                       CopiedList(Int32Type(), enemy.ActivationFaces,
                                  [](int32_t f) { return NrbfValue::Int32(f); }),
                       CopiedList(NrbfMemberType::String(), enemy.MissionAssignedDice,
                                  [](const std::string& d) { return NrbfValue::String(d); }),
                       enemy.HealthMax, enemy.HealthCurrent, enemy.Damage);
}

// The empty slots of a list of threats: a record of default values.
const NrbfValue& NoEnemy() {
    static const NrbfValue kNoEnemy =
        EnemyRecord(NrbfValue(), NrbfValue(), NrbfValue(), NrbfValue(), 0, 0, 0);
    return kNoEnemy;
}

NrbfValue DieToNrbf(int32_t face, int32_t state) {
    return NrbfValue::Struct(NrbfClass(SerializationManager::kDieClassName, kGame)
                                 .Add("Face", Enum(SerializationManager::kFaceClassName, face))
                                 .Add("State", Enum(SerializationManager::kStateClassName, state)));
}

NrbfValue EnemiesToNrbf(const std::vector<EnemyData::SerializedEnemy>& enemies) {
    std::vector<NrbfValue> elements;
    elements.reserve(enemies.size());
    for (const auto& enemy : enemies) elements.push_back(EnemyToNrbf(enemy));
    return GrownList(EnemyType(), std::move(elements), NoEnemy());
}

NrbfValue StatsToNrbf(const GameStats& stats) {
    return NrbfValue::Object(
        NrbfClass(SerializationManager::kStatsClassName, kGame)
            .Add("ShieldRecharges", NrbfValue::Int32(stats.ShieldRecharges))
            .Add("DieChanges", NrbfValue::Int32(stats.DieChanges))
            .Add("HullRepaired", NrbfValue::Int32(stats.HullRepaired))
            .Add("DamageTaken", NrbfValue::Int32(stats.DamageTaken))
            .Add("GameDurationCounted", NrbfValue::Boolean(stats.GameDurationCounted))
            .Add("GameDuration", NrbfValue::Single(stats.GameDuration))
            .Add("EnemiesRemaining", NrbfValue::Int32(stats.EnemiesRemaining))
            .Add("RoundHullRepaired", NrbfValue::Int32(stats.RoundHullRepaired))
            .Add("RoundDamageDealt", NrbfValue::Int32(stats.RoundDamageDealt))
            .Add("RoundDiceReturned", NrbfValue::Int32(stats.RoundDiceReturned))
            .Add("RoundDamageTaken", NrbfValue::Int32(stats.RoundDamageTaken)));
}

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

// Reads a list of value records of `className`; `read` maps one element.
template <class T, class Read>
bool RecordList(SerializationManager::MemberReader& owner, std::string_view member,
                const char* className, const std::string& what, std::vector<T>& out, Read read) {
    std::span<const NrbfValue> items = owner.List(member);
    for (size_t i = 0; i < items.size() && owner.Ok(); ++i) {
        const NrbfClass* element = items[i].AsClass();
        const std::string where = what + " " + std::to_string(i);
        if (element == nullptr || element->ClassName() != className) {
            owner.Fail(where + " is not a " + className);
            break;
        }
        SerializationManager::MemberReader r(*element, where);
        T value = read(r);
        if (!r.Ok()) {
            owner.Fail(r.Error());
            break;
        }
        out.push_back(std::move(value));
    }
    return owner.Ok();
}

EnemyData::SerializedEnemy EnemyFromNrbf(SerializationManager::MemberReader& r) {
    EnemyData::SerializedEnemy enemy;
    enemy.ClassName = r.String("ClassName");
    enemy.ThreatName = r.String("ThreatName");
    r.Int32List("ActivationFaces", enemy.ActivationFaces);
    r.StringList("MissionAssignedDice", enemy.MissionAssignedDice);
    enemy.HealthMax = r.Int32("HealthMax");
    enemy.HealthCurrent = r.Int32("HealthCurrent");
    enemy.Damage = r.Int32("Damage");
    return enemy;
}

SerializedGame::SerializedDie DieFromNrbf(SerializationManager::MemberReader& r) {
    auto face = static_cast<ShipDie::Face>(
        r.Enum("Face", SerializationManager::kFaceClassName, ShipDie::kFaceCount));
    auto state = static_cast<ShipDie::State>(
        r.Enum("State", SerializationManager::kStateClassName, ShipDie::kStateCount));
    return {face, state};
}

std::string DieName(size_t index) {
    return "ShipDie0" + std::to_string(index + 1);
}

// The saved game as the game scene reads it: a well-formed record that it can also resume.
struct ResumableGame {
    static NrbfResult<SerializedGame> FromNrbf(const NrbfValue& root) {
        NrbfResult<SerializedGame> game = SerializationManager::FromNrbf(root);
        if (!game) return game;
        const std::string problem = SerializationManager::CheckResumable(*game);
        if (!problem.empty()) return NrbfFailure{"the game cannot be resumed: " + problem};
        return game;
    }
};

}  // namespace

// --- The saved game of this run ------------------------------------------------------------

SerializationManager::SerializationManager(Platform& platform)
    : _platform(platform), _fileName(platform.dataFolder.PathOf(kFileName)) {}

std::optional<SerializedGame> SerializationManager::LoadSavedData() {
    return LoadSavedData(_platform);
}

void SerializationManager::SerializeGameState(GameController& gameController) {
    SerializeData<SerializationManager>(_platform, CaptureGameState(gameController), kFileName);
}

bool SerializationManager::HasSavedData() const {
    return HasSavedData(_platform);
}

void SerializationManager::RemoveSaveData() {
    RemoveSaveData(_platform);
}

// --- The same on any platform ----------------------------------------------------------------

std::optional<SerializedGame> SerializationManager::LoadSavedData(Platform& platform) {
    if (!HasSavedData(platform)) return std::nullopt;
    return DeserializeData<ResumableGame>(platform, kFileName);
}

bool SerializationManager::HasSavedData(Platform& platform) {
    return platform.dataFolder.Exists(kFileName);
}

void SerializationManager::RemoveSaveData(Platform& platform) {
    if (platform.dataFolder.Exists(kFileName)) platform.dataFolder.Delete(kFileName);
}

SerializedGame SerializationManager::CaptureGameState(GameController& gameController) {
    Engine& engine = gameController.GetEngine();
    SerializedGame game;
    game.RandomState = engine.GetPlatform().random.GetState();
    if (ThreatArea* threats = gameController.threatArea()) {
        game.RoundNumber = threats->Round();
        game.TotalEnemies = threats->TotalEnemies();
        game.EnemiesActive = threats->SerializeActiveEnemies();
        game.EnemiesPending = threats->SerializePendingEnemies();
        game.SuddenDeath = threats->SuddenDeath();
    }
    ShipArea* ship = gameController.shipArea();
    if (Indicators* indicators = ship ? ship->GetIndicators() : nullptr) {
        game.ShipHpHull = indicators->HpHull();
        game.ShipHpShield = indicators->HpShield();
        game.ShieldOnline = indicators->GetShieldsOnline();
    }
    game.Difficulty = Services::Of(engine).settings.GetDifficulty();
    game.GameStats = gameController.GameStatsShared();
    if (DiceArea* dice = gameController.diceArea()) {
        for (const ShipDie* die : dice->dice)
            game.ShipDice.emplace_back(die->GetFace(), die->GetState());
    }
    return game;
}

// --- The record mapping ----------------------------------------------------------------------

NrbfValue SerializationManager::ToNrbf(const SerializedGame& game) {
    std::vector<NrbfValue> dice;
    dice.reserve(game.ShipDice.size());
    for (const SerializedDie& die : game.ShipDice) {
        dice.push_back(DieToNrbf(static_cast<int32_t>(die.Face), static_cast<int32_t>(die.State)));
    }
    NrbfClass root(kGameClassName, kGame);
    root.Add("RandomState",
             NrbfValue::Struct(NrbfClass(kRandomStateClassName, kPlatform)
                                   .Add("s0", NrbfValue::Int32(game.RandomState.s0))
                                   .Add("s1", NrbfValue::Int32(game.RandomState.s1))
                                   .Add("s2", NrbfValue::Int32(game.RandomState.s2))
                                   .Add("s3", NrbfValue::Int32(game.RandomState.s3))))
        .Add("RoundNumber", NrbfValue::Int32(game.RoundNumber))
        .Add("TotalEnemies", NrbfValue::Int32(game.TotalEnemies))
        .Add("ShipHpHull", NrbfValue::Int32(game.ShipHpHull))
        .Add("ShipHpShield", NrbfValue::Int32(game.ShipHpShield))
        .Add("ShieldOnline", NrbfValue::Boolean(game.ShieldOnline))
        .Add("Difficulty", Enum(kDifficultyClassName, static_cast<int32_t>(game.Difficulty)))
        .Add("GameStats", NrbfMemberType::Class(kStatsClassName, kGame),
             game.GameStats ? StatsToNrbf(*game.GameStats) : NrbfValue())
        .Add("EnemiesActive", EnemiesToNrbf(game.EnemiesActive))
        .Add("EnemiesPending", EnemiesToNrbf(game.EnemiesPending))
        .Add("ShipDice", GrownList(DieType(), std::move(dice), DieToNrbf(0, 0)))
        .Add("SuddenDeath", NrbfValue::Boolean(game.SuddenDeath));
    return NrbfValue::Object(std::move(root));
}

NrbfResult<SerializedGame> SerializationManager::FromNrbf(const NrbfValue& root) {
    const NrbfClass* record = root.AsClass();
    if (record == nullptr || record->ClassName() != kGameClassName) {
        return NrbfFailure{std::string("the root is not a ") + kGameClassName};
    }
    MemberReader r(*record, "the saved game");
    SerializedGame game;
    if (const NrbfClass* random = r.Class("RandomState", "", false)) {
        MemberReader state(*random, "the generator state");
        game.RandomState = {state.Int32("s0"), state.Int32("s1"), state.Int32("s2"),
                            state.Int32("s3")};
        if (!state.Ok()) r.Fail(state.Error());
    }
    game.RoundNumber = r.Int32("RoundNumber");
    game.TotalEnemies = r.Int32("TotalEnemies");
    game.ShipHpHull = r.Int32("ShipHpHull");
    game.ShipHpShield = r.Int32("ShipHpShield");
    game.ShieldOnline = r.Boolean("ShieldOnline");
    game.Difficulty = static_cast<GameSettings::Difficulty>(
        r.Enum("Difficulty", kDifficultyClassName, kDifficultyCount));
    if (const NrbfClass* stats = r.Class("GameStats", kStatsClassName, true)) {
        MemberReader s(*stats, "the statistics");
        game.GameStats = std::make_shared<GameStats>(StatsFromNrbf(s));
        if (!s.Ok()) r.Fail(s.Error());
    }
    RecordList(r, "EnemiesActive", kEnemyClassName, "threat on the board", game.EnemiesActive,
               EnemyFromNrbf);
    RecordList(r, "EnemiesPending", kEnemyClassName, "threat in the deck", game.EnemiesPending,
               EnemyFromNrbf);
    RecordList(r, "ShipDice", kDieClassName, "crew die", game.ShipDice, DieFromNrbf);
    game.SuddenDeath = r.Boolean("SuddenDeath");
    if (!r.Ok()) return NrbfFailure{r.Error()};
    return game;
}

std::string SerializationManager::CheckResumable(const SerializedGame& game) {
    if (game.ShipDice.size() != kDiceInRow) {
        return "it holds " + std::to_string(game.ShipDice.size()) + " crew dice";
    }
    std::set<std::string> dieNames;
    for (size_t i = 0; i < kDiceInRow; ++i) dieNames.insert(DieName(i));
    std::set<std::string> onMission;
    for (const auto* list : {&game.EnemiesActive, &game.EnemiesPending}) {
        for (const EnemyData::SerializedEnemy& enemy : *list) {
            if (!EnemyRegistry::IsKnown(enemy.ClassName)) {
                return "unknown threat class \"" + enemy.ClassName + "\"";
            }
            for (const std::string& die : enemy.MissionAssignedDice) {
                if (list != &game.EnemiesActive) return "a threat in the deck holds crew dice";
                if (!dieNames.count(die)) return "unknown crew die \"" + die + "\"";
                if (!onMission.insert(die).second) return die + " is on two missions";
            }
        }
    }
    return {};
}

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
    NrbfResult<std::vector<uint8_t>> bytes = NrbfWriter::Write(graph);
    if (!bytes) {
        platform.log.Error("Could not write " + path + ": " + bytes.Error());
        return false;
    }
    if (!platform.dataFolder.Write(fileName, *bytes)) {
        platform.log.Error("Could not write " + path + "; it keeps its earlier content");
        return false;
    }
    platform.log.Info("Data written to " + path + " at " + TimeOfDay());
    return true;
}

std::optional<NrbfValue> SerializationManager::ReadGraph(Platform& platform,
                                                         const std::string& fileName) {
    if (!platform.dataFolder.Exists(fileName)) return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes = platform.dataFolder.Read(fileName);
    if (!bytes) {
        LogReadFailure(platform, fileName, "the file cannot be opened");
        return std::nullopt;
    }
    NrbfResult<NrbfValue> root = NrbfReader::Read(*bytes);
    if (!root) {
        LogReadFailure(platform, fileName, root.Error());
        return std::nullopt;
    }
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

SerializationManager::MemberReader::MemberReader(const NrbfClass& record, std::string where)
    : _record(record), _where(std::move(where)) {}

void SerializationManager::MemberReader::Fail(std::string message) {
    if (_error.empty()) _error = std::move(message);
}

const NrbfValue* SerializationManager::MemberReader::Member(std::string_view name) {
    if (!Ok()) return nullptr;
    const NrbfValue* value = _record.Get(name);
    if (value == nullptr) Fail(_where + " has no member " + std::string(name));
    return value;
}

int32_t SerializationManager::MemberReader::Int32(std::string_view name) {
    const NrbfValue* value = Member(name);
    std::optional<int32_t> v = value ? value->AsInt32() : std::nullopt;
    if (value && !v) Fail(_where + ": " + std::string(name) + " is not an Int32");
    return v.value_or(0);
}

bool SerializationManager::MemberReader::Boolean(std::string_view name) {
    const NrbfValue* value = Member(name);
    std::optional<bool> v = value ? value->AsBoolean() : std::nullopt;
    if (value && !v) Fail(_where + ": " + std::string(name) + " is not a Boolean");
    return v.value_or(false);
}

float SerializationManager::MemberReader::Single(std::string_view name) {
    const NrbfValue* value = Member(name);
    std::optional<float> v = value ? value->AsSingle() : std::nullopt;
    if (value && !v) Fail(_where + ": " + std::string(name) + " is not a Single");
    return v.value_or(0.0f);
}

std::string SerializationManager::MemberReader::String(std::string_view name) {
    const NrbfValue* value = Member(name);
    const std::string* v = value ? value->AsString() : nullptr;
    if (value && !v) Fail(_where + ": " + std::string(name) + " is not text");
    return v ? *v : std::string();
}

int32_t SerializationManager::MemberReader::Enum(std::string_view name, std::string_view className,
                                                 int32_t count) {
    const NrbfClass* record = Class(name, className, false);
    if (record == nullptr) return 0;
    std::optional<int32_t> v;
    if (record->MemberCount() == 1 && record->MemberName(0) == "value__") {
        v = record->MemberValue(0).AsInt32();
    }
    if (!v) {
        Fail(_where + ": " + std::string(name) + " is not an enumeration value");
        return 0;
    }
    if (*v < 0 || *v >= count) {
        Fail(_where + ": " + std::string(name) + " has the value " + std::to_string(*v) +
             ", outside " + std::string(className));
        return 0;
    }
    return *v;
}

const NrbfClass* SerializationManager::MemberReader::Class(std::string_view name,
                                                           std::string_view className,
                                                           bool nullable) {
    const NrbfValue* value = Member(name);
    if (value == nullptr) return nullptr;
    if (value->IsNull()) {
        if (!nullable) Fail(_where + ": " + std::string(name) + " is null");
        return nullptr;
    }
    const NrbfClass* record = value->AsClass();
    if (record == nullptr || (!className.empty() && record->ClassName() != className)) {
        Fail(_where + ": " + std::string(name) + " is not a " +
             std::string(className.empty() ? "record" : className));
        return nullptr;
    }
    return record;
}

std::span<const NrbfValue> SerializationManager::MemberReader::List(std::string_view name) {
    const NrbfClass* list = Class(name, "", false);
    if (list == nullptr) return {};
    if (!NrbfList::IsListClassName(list->ClassName())) {
        Fail(_where + ": " + std::string(name) + " is not a list");
        return {};
    }
    NrbfResult<std::span<const NrbfValue>> items = NrbfList::Items(*list);
    if (!items) {
        Fail(_where + ": " + std::string(name) + ": " + items.Error());
        return {};
    }
    return *items;
}

void SerializationManager::MemberReader::Int32List(std::string_view name,
                                                   std::vector<int32_t>& out) {
    for (const NrbfValue& item : List(name)) {
        std::optional<int32_t> v = item.AsInt32();
        if (!v) {
            Fail(_where + ": " + std::string(name) + " holds something other than Int32");
            return;
        }
        out.push_back(*v);
    }
}

void SerializationManager::MemberReader::StringList(std::string_view name,
                                                    std::vector<std::string>& out) {
    for (const NrbfValue& item : List(name)) {
        const std::string* v = item.AsString();
        if (v == nullptr) {
            Fail(_where + ": " + std::string(name) + " holds something other than text");
            return;
        }
        out.push_back(*v);
    }
}
