// Speed of saving and loading a full game through the saved game's record mapping and the
// binary record codec, in memory: 3 threats on the board (one with a die on its mission), 35 in
// the deck, 6 crew dice and the statistics. Bound: 115 microseconds for the pair, a fifth of
// what the platform's own serializer takes (about 570); the pair is reported beside the floor
// of its stream (StreamFloor) as well.

#include <benchmark/benchmark.h>

#include <vector>

#include "StreamFloor.h"
#include "game/SavedGameCheck.h"
#include "persistence/SerializationManager.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"
#include "threats/ThreatArea.h"

namespace {

SerializedGame FullGame() {
    SerializedGame game;
    game.RandomState = {123456789, -362436069, 521288629, 88675123};
    game.RoundNumber = 4;
    game.TotalEnemies = 39;
    game.Difficulty = GameSettings::Difficulty::Medium;
    game.GameStats = std::make_shared<GameStats>(true);
    game.GameStats->GameDuration = 312.75f;
    // The standard deck's own records, with three more cards so that 35 stay in the deck.
    std::vector<EnemyData::SerializedEnemy> cards =
        ThreatArea::SerializeEnemies(ThreatArea::BuildStandardDeck());
    cards.push_back(cards[5]);
    cards.push_back(cards[9]);
    game.EnemiesActive.assign(cards.begin(), cards.begin() + 3);
    game.EnemiesActive[2].MissionAssignedDice = {"ShipDie02"};
    game.EnemiesPending.assign(cards.begin() + 3, cards.end());
    game.ShipDice = {{ShipDie::Face::None, ShipDie::State::None},
                     {ShipDie::Face::Commander, ShipDie::State::Mission},
                     {ShipDie::Face::None, ShipDie::State::Infirmary},
                     {ShipDie::Face::Scanner, ShipDie::State::Scanner},
                     {ShipDie::Face::None, ShipDie::State::None},
                     {ShipDie::Face::None, ShipDie::State::None}};
    return game;
}

// The results are moved out, as the game does (a `*` on the temporary result would copy them).
std::vector<uint8_t> Write(const SerializedGame& game) {
    return NrbfWriter::Write(SerializationManager::ToNrbf(game)).Value();
}

SerializedGame Read(const std::vector<uint8_t>& bytes) {
    return SerializationManager::FromNrbf(*NrbfReader::Read(bytes)).Value();
}

void BM_SaveGameWrite(benchmark::State& state) {
    const SerializedGame game = FullGame();
    for (auto _ : state) benchmark::DoNotOptimize(Write(game));
}
BENCHMARK(BM_SaveGameWrite)->Unit(benchmark::kMicrosecond);

void BM_SaveGameRead(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Write(FullGame());
    state.counters["bytes"] = static_cast<double>(bytes.size());
    for (auto _ : state) benchmark::DoNotOptimize(Read(bytes));
}
BENCHMARK(BM_SaveGameRead)->Unit(benchmark::kMicrosecond);

// The pair the bound is about: a save and the load that resumes it, with the checks a resumed
// game runs.
void BM_SaveGameWriteAndRead(benchmark::State& state) {
    const SerializedGame game = FullGame();
    if (game.EnemiesPending.size() != 35) state.SkipWithError("the deck must hold 35 threats");
    StreamFloor::Run(state, Write(game), [&game] {
        SerializedGame back = Read(Write(game));
        benchmark::DoNotOptimize(SavedGameCheck::CheckResumable(back));
        benchmark::DoNotOptimize(back);
    });
}
BENCHMARK(BM_SaveGameWriteAndRead)->Unit(benchmark::kMicrosecond);

}  // namespace
