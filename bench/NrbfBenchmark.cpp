// Speed of the binary record codec on a graph the size of a full saved game: 3 threats on the
// board, 35 in the deck, 6 crew dice and the statistics, laid out as the platform's lists grow
// (with spare capacity or without). Bound: 115 microseconds for writing and reading it, reported
// beside the floor of its stream (StreamFloor).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "StreamFloor.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

// Builds a made-up saved game as a tree of NrbfValue records and times turning it into bytes and
// back. Threat(), EmptyThreat() and Die() make the list elements, FullSavedGame() hangs the lists
// under one root, and the benchmarks encode that root, decode its bytes, or do both in turn. The
// tree depends on nothing but the spare capacity flag, so repeated runs work on the same data. It
// is built before timing starts, which keeps the cost of making the records out of the figures.
const std::string kGame(NrbfLibrary::kGame);

NrbfMemberType Int32Type() {
    return NrbfMemberType::Primitive(NrbfPrimitiveType::Int32);
}

// Every field is derived from `index`, so neighbouring threats differ in class, name and numbers
// instead of repeating one record. Index 7, for example, gives EnemyShipRaidersData,
// tid.enemy.threat7, faces 2 and 5, and the numbers 2, 3 and 1 for HealthMax, HealthCurrent and
// Damage.
NrbfValue Threat(int32_t index, bool onMission) {
    static const char* const kClasses[] = {"EnemyShipData",          "EnemyShipRaidersData",
                                           "EnemyPandemicData",      "EnemyDontPanicData",
                                           "EnemyShipHijackersData", "EnemyTimeWarpData"};
    const std::string className = kClasses[index % 6];
    // Both faces stay within 1 to 6 and never coincide, being three apart modulo 6: index 4 gives
    // 5 and 2.
    std::vector<NrbfValue> faces = {NrbfValue::Int32(1 + index % 6),
                                    NrbfValue::Int32(1 + (index + 3) % 6)};
    std::vector<NrbfValue> mission;
    // Without a mission the list is still written, with no elements, rather than left out or null.
    if (onMission) mission.push_back(NrbfValue::String("ShipDie0" + std::to_string(1 + index % 6)));
    NrbfClass record("EnemyData+SerializedEnemy", kGame);
    record.Add("ClassName", NrbfMemberType::String(), NrbfValue::String(className))
        .Add("ThreatName", NrbfMemberType::String(),
             NrbfValue::String("tid.enemy.threat" + std::to_string(index)))
        .Add("ActivationFaces", NrbfList::Make(Int32Type(), std::move(faces)))
        .Add("MissionAssignedDice", NrbfList::Make(NrbfMemberType::String(), std::move(mission)))
        .Add("HealthMax", NrbfValue::Int32(index % 5))
        .Add("HealthCurrent", NrbfValue::Int32(index % 4))
        .Add("Damage", NrbfValue::Int32(index % 3));
    return NrbfValue::Struct(std::move(record));
}

// The filler for unused list slots: a record with the same members in the same order as Threat(),
// but with unset strings and lists and zero numbers. Keep the two in step when a member changes,
// since both stand in one list under one element type.
NrbfValue EmptyThreat() {
    NrbfClass record("EnemyData+SerializedEnemy", kGame);
    // An unset value carries no type of its own, so the string and list members state theirs here,
    // whereas Threat() lets NrbfList::Make supply the type of its lists.
    record.Add("ClassName", NrbfMemberType::String(), NrbfValue())
        .Add("ThreatName", NrbfMemberType::String(), NrbfValue())
        .Add("ActivationFaces", NrbfMemberType::SystemClass(NrbfList::ClassName(Int32Type())),
             NrbfValue())
        .Add("MissionAssignedDice",
             NrbfMemberType::SystemClass(NrbfList::ClassName(NrbfMemberType::String())),
             NrbfValue())
        .Add("HealthMax", NrbfValue::Int32(0))
        .Add("HealthCurrent", NrbfValue::Int32(0))
        .Add("Damage", NrbfValue::Int32(0));
    return NrbfValue::Struct(std::move(record));
}

NrbfValue Die(int32_t face, int32_t state) {
    return NrbfValue::Struct(NrbfClass("SerializationManager+SerializedGame+SerializedDie", kGame)
                                 .Add("Face", NrbfValue::Enum("ShipDie+Face", kGame, face))
                                 .Add("State", NrbfValue::Enum("ShipDie+State", kGame, state)));
}

// The game writes its lists with their element count as capacity; a file from the platform's
// own serializer has the spare capacity of lists grown by adding (4, 64 and 8 here).
NrbfValue FullSavedGame(bool spareCapacity) {
    // Shared by the active and pending lists, and named exactly as the records Threat() and
    // EmptyThreat() create.
    const NrbfMemberType threatType = NrbfMemberType::Class("EnemyData+SerializedEnemy", kGame);
    std::vector<NrbfValue> active, pending, dice;
    for (int32_t i = 0; i < 3; ++i) active.push_back(Threat(i, i == 1));
    // Numbering carries on from the active threats, so indices 0 to 37 are each used once and the
    // 3 + 35 threats agree with the TotalEnemies of 38 below. Change these bounds and that number
    // together.
    for (int32_t i = 3; i < 38; ++i) pending.push_back(Threat(i, false));
    // Faces run from 0 to 5, while the state wraps after 4, so the sixth die has state 0 again.
    for (int32_t i = 0; i < 6; ++i) dice.push_back(Die(i, i % 5));

    NrbfClass stats("GameStats", kGame);
    for (const char* name : {"ShieldRecharges", "DieChanges", "HullRepaired", "DamageTaken"}) {
        stats.Add(name, NrbfValue::Int32(3));
    }
    stats.Add("GameDurationCounted", NrbfValue::Boolean(true))
        .Add("GameDuration", NrbfValue::Single(312.75f));
    for (const char* name : {"EnemiesRemaining", "RoundHullRepaired", "RoundDamageDealt",
                             "RoundDiceReturned", "RoundDamageTaken"}) {
        stats.Add(name, NrbfValue::Int32(1));
    }

    NrbfClass root("SerializationManager+SerializedGame", kGame);
    // With spare capacity, the lists have 4 - 3 = 1, 64 - 35 = 29 and 8 - 6 = 2 unused slots,
    // filled from `padding`; a capacity of -1 asks for none. The vectors and `stats` are moved
    // from in this chain and must not be read after it.
    root.Add("RandomState",
             NrbfValue::Struct(NrbfClass("RandomState", std::string(NrbfLibrary::kPlatform))
                                   .Add("s0", NrbfValue::Int32(123456789))
                                   .Add("s1", NrbfValue::Int32(-362436069))
                                   .Add("s2", NrbfValue::Int32(521288629))
                                   .Add("s3", NrbfValue::Int32(88675123))))
        .Add("RoundNumber", NrbfValue::Int32(12))
        .Add("TotalEnemies", NrbfValue::Int32(38))
        .Add("ShipHpHull", NrbfValue::Int32(6))
        .Add("ShipHpShield", NrbfValue::Int32(3))
        .Add("ShieldOnline", NrbfValue::Boolean(true))
        .Add("Difficulty", NrbfValue::Enum("GameSettings+Difficulty", kGame, 2))
        .Add("GameStats", NrbfValue::Object(std::move(stats)))
        .Add("EnemiesActive",
             NrbfList::Make(threatType, std::move(active),
                            {.capacity = spareCapacity ? 4 : -1, .padding = EmptyThreat()}))
        .Add("EnemiesPending",
             NrbfList::Make(threatType, std::move(pending),
                            {.capacity = spareCapacity ? 64 : -1, .padding = EmptyThreat()}))
        .Add("ShipDice",
             NrbfList::Make(
                 NrbfMemberType::Class("SerializationManager+SerializedGame+SerializedDie", kGame),
                 std::move(dice), {.capacity = spareCapacity ? 8 : -1, .padding = Die(0, 0)}))
        .Add("SuddenDeath", NrbfValue::Boolean(false));
    return NrbfValue::Object(std::move(root));
}

void BM_NrbfWriteSavedGame(benchmark::State& state) {
    const NrbfValue game = FullSavedGame(false);
    size_t bytes = 0;
    for (auto _ : state) {
        // The result is destroyed at the end of each pass, so releasing the buffer is part of the
        // measured time.
        auto written = NrbfWriter::Write(game);
        bytes = written->size();
        benchmark::DoNotOptimize(written);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_NrbfWriteSavedGame)->Unit(benchmark::kMicrosecond);

void BM_NrbfReadSavedGame(benchmark::State& state) {
    // Encoded once, ahead of the loop, so that only decoding is timed.
    const std::vector<uint8_t> bytes = *NrbfWriter::Write(FullSavedGame(false));
    for (auto _ : state) {
        auto read = NrbfReader::Read(bytes);
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_NrbfReadSavedGame)->Unit(benchmark::kMicrosecond);

// The pair the game does: write a save, read it back. Arg 1: lists with spare capacity.
void BM_NrbfWriteAndReadSavedGame(benchmark::State& state) {
    const NrbfValue game = FullSavedGame(state.range(0) != 0);
    // The bytes from this extra write go to StreamFloor as the stream to compare with. The lambda
    // holds `game` by reference, so `game` has to outlive the call.
    StreamFloor::Run(state, *NrbfWriter::Write(game), [&game] {
        auto written = NrbfWriter::Write(game);
        auto read = NrbfReader::Read(*written);
        benchmark::DoNotOptimize(read);
    });
}
BENCHMARK(BM_NrbfWriteAndReadSavedGame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
