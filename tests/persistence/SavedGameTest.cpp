#include <gtest/gtest.h>

#include <random>

#include "game/GameSceneHarness.h"
#include "game/SavedGameCheck.h"
#include "game/ZelvoCombatData.h"
#include "persistence/SerializationManager.h"
#include "platform/nrbf/NrbfWriter.h"
#include "scenes/StateDump.h"
#include "services/SceneNames.h"
#include "threats/external/EnemyShipData.h"
#include "threats/internal/EnemyInvadersData.h"
#include "ui/PopupController.h"

namespace {

using Face = ShipDie::Face;
using State = ShipDie::State;
using Phase = GameController::PhaseState;
using Difficulty = GameSettings::Difficulty;

// Games played through the real saved-game store on the in-memory data folder, continued in
// a fresh run of the game on the same folder, as after quitting and starting again.
class SavedGameTest : public GameSceneHarness {
protected:
    bool HasSave() { return device->dataFolder.Exists(SerializationManager::kFileName); }
    std::optional<SerializedGame> Saved() {
        return SerializationManager::LoadSavedData(device->platform,
                                                   &SavedGameCheck::CheckResumable);
    }

    // A new game on Medium: invaders (a Tactical mission) and a corsair arrive first, the
    // standard deck's cards follow.
    void StartRealGame() {
        settings().SetDifficulty(Difficulty::Medium);
        LoadScene(SceneNames::kGamePhone);
        std::vector<std::unique_ptr<EnemyData>> deck;
        deck.push_back(std::make_unique<EnemyInvadersData>());
        deck.push_back(
            std::make_unique<EnemyShipData>("tid.enemy.corsair", 3, 1, std::vector<int32_t>{3, 4}));
        for (auto& card : ThreatArea::BuildStandardDeck()) deck.push_back(std::move(card));
        Threats().SetDeckForTesting(std::move(deck));
        ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));
        Tick(1.0f);
    }

    // The player taps die `number`, then row `row` of its action popup.
    void Act(int number, int row) {
        Tap("ShipDie0" + std::to_string(number));
        Tick(0.3f);
        Tap("DieActionSelector0" + std::to_string(row));
        Tick(0.3f);
    }

    // Ends the turn (confirming when asked) with these threat-die results and waits for the
    // next player phase.
    void EndTurn(std::vector<int32_t> threatDie) {
        Threats().QueueThreatDieResults(threatDie);
        Tap("InteractButton");
        Tick(0.1f);
        if (CanTap("ButtonYes")) Tap("ButtonYes");
        ASSERT_TRUE(RunUntil([this] { return Controller().Phase() == Phase::PlayerRoll; }, 30.0f));
    }

    // Everything a resumed game must show as it was: the dump without the clock, the last
    // threat-die result and the sounds, plus the deck in order.
    nlohmann::json State() {
        nlohmann::json state = StateDump::Build(engine());
        // What the views show is compared by the view-truth test, at settled moments only;
        // the enemy turn's line is not saved (a resumed game starts at a roll, which empties it).
        for (const char* key : {"time", "frame", "enemyDie", "sounds", "shown", "enemyTurnLog"}) {
            state.erase(key);
        }
        state["stats"].erase("GameDuration");
        nlohmann::json deck = nlohmann::json::array();
        for (const auto& e : Threats().SerializePendingEnemies()) {
            deck.push_back({e.ClassName, e.ThreatName, e.ActivationFaces, e.HealthCurrent,
                            e.HealthMax, e.Damage});
        }
        state["deckOrder"] = deck;
        return state;
    }

    std::vector<Face> RollAndTakeFaces() {
        Tap("InteractButton");
        EXPECT_TRUE(RunUntil([this] { return Controller().Phase() == Phase::PlayerAssign; }));
        std::vector<Face> faces;
        for (ShipDie* die : Dice().dice) faces.push_back(die->GetFace());
        return faces;
    }

    // Quits and starts the game again on the same device: a new run of the game whose game
    // scene finds the saved game.
    void Restart() {
        runtime.reset();
        LoadScene(SceneNames::kGamePhone);
        ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));
        Tick(1.0f);
    }
};

TEST_F(SavedGameTest, AGameSavedAtTheStartOfARoundContinuesExactlyAsItWas) {
    StartRealGame();
    // Round 1: one Tactical die on the invaders' mission, one on the corsair; the threat die
    // shows 4, so the invaders send a die to the infirmary and the corsair fires.
    RollWith({Face::Tactical, Face::Tactical, Face::Medical, Face::Science, Face::Engineering,
              Face::Commander});
    Act(1, 2);
    Act(2, 1);
    EXPECT_FALSE(HasSave()) << "round 1 is not saved";
    EndTurn({4});
    ASSERT_TRUE(HasSave());
    EXPECT_EQ(Saved()->RoundNumber, 2);
    // Round 2: nothing to do; the threat die shows 2.
    RollWith(std::vector<Face>(static_cast<size_t>(Dice().GetUnassignedDice()), Face::Engineering));
    EndTurn({2});

    const nlohmann::json saved = State();
    const GameStats savedStats = Stats();
    ASSERT_EQ(saved["round"], 3);
    ASSERT_EQ(saved["threats"][0]["mission"], nlohmann::json::array({"ShipDie01"}));
    ASSERT_EQ(saved["threats"][1]["health"], 2);
    ASSERT_LT(saved["shield"].get<int>(), 4);
    ASSERT_GE(std::count_if(Dice().dice.begin(), Dice().dice.end(),
                            [](ShipDie* d) { return d->GetState() == State::Infirmary; }),
              1);
    std::optional<SerializedGame> file = Saved();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->RoundNumber, 3);
    EXPECT_EQ(file->EnemiesPending.size(), 34u);
    EXPECT_EQ(file->GameStats->GameDuration, savedStats.GameDuration);
    const std::vector<Face> rolled = RollAndTakeFaces();

    // Another difficulty chosen meanwhile does not change the resumed game's.
    settings().SetDifficulty(Difficulty::Hard);
    Restart();
    EXPECT_EQ(State(), saved);
    EXPECT_EQ(settings().GetDifficulty(), Difficulty::Medium);
    GameStats resumed = Stats();
    EXPECT_NEAR(resumed.GameDuration - savedStats.GameDuration, engine().FrameTime(), 0.05f)
        << "the game's time goes on from the saved one";
    resumed.GameDuration = savedStats.GameDuration;
    EXPECT_EQ(resumed, savedStats);
    EXPECT_EQ(RollAndTakeFaces(), rolled);

    // And the continued game saves again at its next round.
    EndTurn({1});
    ASSERT_FALSE(Controller().IsGameEnded());
    file = Saved();
    ASSERT_TRUE(file) << device->log.Captured().back();
    EXPECT_EQ(file->RoundNumber, 4);
}

TEST_F(SavedGameTest, ASaveWithoutStatisticsResumesWithFreshOnes) {
    StartGame();
    RollWith(std::vector<Face>(6, Face::Tactical));
    Controller().GetGameStats().DamageTaken = 5;
    Controller().DiscardDice();
    ASSERT_TRUE(RunUntil([this] { return Controller().Phase() == Phase::PlayerRoll; }, 20.0f));
    SerializedGame save = *Saved();
    ASSERT_EQ(save.GameStats->DamageTaken, 5);
    save.GameStats.reset();
    device->dataFolder.Write(SerializationManager::kFileName,
                             *NrbfWriter::Write(SerializationManager::ToNrbf(save)));

    Restart();
    EXPECT_EQ(Threats().Round(), 2);
    GameStats fresh = Stats();
    fresh.GameDuration = 0;
    EXPECT_EQ(fresh, GameStats(true));
}

TEST_F(SavedGameTest, TutorialGamesAndTheFirstRoundWriteNothing) {
    // The tutorial's three enemy turns, played by the script itself.
    settings().SetDifficulty(Difficulty::Tutorial);
    settings().SetValue(GameSettings::Setting::DebugTutorial, true);
    LoadScene(SceneNames::kGamePhone);
    TutorialManager& tutorial = *engine().Root()->GetBehaviourInChildren<TutorialManager>();
    ASSERT_TRUE(RunUntil(
        [&] { return Threats().Round() == 4 && tutorial.CurrentStepNumber() == 0; }, 120.0f));
    EXPECT_FALSE(HasSave());
    // Achievement progress is written as in any game; the saved game never is.
    const std::string savePath = device->dataFolder.PathOf(SerializationManager::kFileName);
    EXPECT_FALSE(device->log.HasCaptured("Data written to " + savePath));

    runtime.reset();
    settings().SetDifficulty(Difficulty::Easy);
    settings().SetValue(GameSettings::Setting::DebugTutorial, false);
    StartGame();
    RollWith(std::vector<Face>(6, Face::Tactical));
    EXPECT_FALSE(HasSave()) << "leaving during round 1 leaves no file";
}

TEST_F(SavedGameTest, TheFileGoesWhenTheGameEndsAndNoSaveFollowsTheEnd) {
    StartGame();
    RollWith(std::vector<Face>(6, Face::Tactical));
    Controller().DiscardDice();
    ASSERT_TRUE(RunUntil([this] { return Controller().Phase() == Phase::PlayerRoll; }, 20.0f));
    ASSERT_TRUE(HasSave());

    // Lost during the enemy phase: the result popup removes the file, and the player phase
    // that still begins behind it does not write a new one.
    RollWith(std::vector<Face>(6, Face::Tactical));
    Controller().DiscardDice();
    Controller().DamagePlayer(20, true);
    ASSERT_TRUE(Controller().IsGameEnded());
    EXPECT_FALSE(HasSave());
    ASSERT_TRUE(RunUntil([this] { return Controller().Phase() == Phase::PlayerRoll; }, 20.0f));
    EXPECT_EQ(Threats().Round(), 2) << "the round the game ended in";
    EXPECT_FALSE(HasSave());
}

TEST_F(SavedGameTest, AHostsCombatNeitherReadsNorReplacesTheSavedGame) {
    StartGame();
    RollWith(std::vector<Face>(6, Face::Tactical));
    Controller().DiscardDice();
    ASSERT_TRUE(RunUntil([this] { return Controller().Phase() == Phase::PlayerRoll; }, 20.0f));
    const std::vector<uint8_t> saved = *device->dataFolder.Read(SerializationManager::kFileName);

    runtime.reset();
    ZelvoCombatData combat;
    combat.StartingThreats = 1;
    combat.AdditionalThreats = 4;
    LoadScene(SceneNames::kGamePhone);
    Controller().SetZelvoCombatData(&combat);
    ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));
    EXPECT_EQ(Threats().Round(), 1);
    RollWith(std::vector<Face>(6, Face::Engineering));
    Controller().DiscardDice();
    ASSERT_TRUE(RunUntil([this] { return Controller().Phase() == Phase::PlayerRoll; }, 20.0f));
    EXPECT_EQ(Threats().Round(), 2);
    EXPECT_EQ(*device->dataFolder.Read(SerializationManager::kFileName), saved);
}

TEST_F(SavedGameTest, AFailedSaveKeepsTheEarlierOneAndPlayGoesOn) {
    StartGame();
    RollWith(std::vector<Face>(6, Face::Tactical));
    Controller().DiscardDice();
    ASSERT_TRUE(RunUntil([this] { return Controller().Phase() == Phase::PlayerRoll; }, 20.0f));
    const std::vector<uint8_t> roundTwo = *device->dataFolder.Read(SerializationManager::kFileName);

    device->dataFolder.failWrites = true;
    device->log.ClearCaptured();
    RollWith(std::vector<Face>(6, Face::Tactical));
    Controller().DiscardDice();
    ASSERT_TRUE(RunUntil([this] { return Controller().Phase() == Phase::PlayerRoll; }, 20.0f));
    EXPECT_TRUE(device->log.HasCaptured("Could not write memory:/game.save"));
    EXPECT_EQ(*device->dataFolder.Read(SerializationManager::kFileName), roundTwo);
    RollWith(std::vector<Face>(6, Face::Tactical));
    EXPECT_EQ(Controller().Phase(), Phase::PlayerAssign);

    Restart();
    EXPECT_EQ(Threats().Round(), 2) << "the earlier save resumes";
}

TEST_F(SavedGameTest, ABrokenFileStartsANewGameAndStaysUntilTheNextSave) {
    device->dataFolder.Write(SerializationManager::kFileName, {0x00, 0x01, 0x00, 0x00});
    StartGame();
    EXPECT_EQ(Threats().Round(), 1);
    EXPECT_TRUE(device->log.HasCaptured("Could not read memory:/game.save: "));
    EXPECT_EQ(device->dataFolder.Read(SerializationManager::kFileName)->size(), 4u);
    RollWith(std::vector<Face>(6, Face::Tactical));
    Controller().DiscardDice();
    ASSERT_TRUE(RunUntil([this] { return Controller().Phase() == Phase::PlayerRoll; }, 20.0f));
    EXPECT_EQ(Saved()->RoundNumber, 2);
}

// Corruptions the format cannot notice (a number changed) still give a game that starts, rolls
// and plays a turn without failing.
TEST_F(SavedGameTest, CorruptedFilesThatStillReadPlayOn) {
    StartRealGame();
    RollWith({Face::Tactical, Face::Tactical, Face::Medical, Face::Science, Face::Engineering,
              Face::Commander});
    Act(1, 2);
    EndTurn({4});
    const std::vector<uint8_t> good = *device->dataFolder.Read(SerializationManager::kFileName);
    device->log.SetStderrThreshold(static_cast<Log::Level>(100));

    std::mt19937 random(7);
    int played = 0;
    for (int attempt = 0; attempt < 3000 && played < 12; ++attempt) {
        std::vector<uint8_t> bytes = good;
        for (int e = 0; e < 3; ++e) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        device->dataFolder.Write(SerializationManager::kFileName, bytes);
        if (!Saved()) continue;
        ++played;
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        runtime.reset();
        LoadScene(SceneNames::kGamePhone);
        Tick(3.0f);
        if (Controller().IsGameEnded()) continue;
        Controller().RollDice();
        Tick(2.0f);
        if (Controller().Phase() == Phase::PlayerAssign) Controller().DiscardDice();
        Tick(10.0f);
    }
    EXPECT_GT(played, 0);
}

}  // namespace
