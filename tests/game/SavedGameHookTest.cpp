/*
 * Runs games against an in-memory save store and checks when a save is written and what a loaded
 * record changes. The fixture hooks the store into the services before each test, so a test must
 * fill `saved` before the scene starts; left empty, it means there is nothing to resume. A
 * restored random state is checked by drawing from a second generator in step with the game.
 */
#include "game/GameSceneHarness.h"
#include "game/ZelvoCombatData.h"
#include "persistence/ISavedGameStore.h"
#include "services/SceneNames.h"
#include "services/Services.h"
#include "ui/PopupController.h"

namespace {

using Face = ShipDie::Face;
using State = ShipDie::State;
using Phase = GameController::PhaseState;

// Hands out one record and counts the saves.
class FakeSavedGames : public ISavedGameStore {
public:
    // Returns a copy, so the record stays in place for another load. The resume check is ignored.
    std::optional<SerializedGame> LoadSavedData(const ResumeCheck&) override { return saved; }
    void SerializeGameState(const SerializedGame& game) override {
        ++saves;
        // Just the round is kept; the written record never becomes the one that is loaded.
        roundAtSave = game.RoundNumber;
    }
    std::optional<SerializedGame> saved;
    int saves = 0;
    int roundAtSave = 0;
};

class SavedGameHookTest : public GameSceneHarness {
protected:
    void SetUp() override { services().savedGameStore = &store; }
    // The store is destroyed before the harness base, so the services must let go of it here.
    void TearDown() override { services().savedGameStore = nullptr; }
    // Discards directly, so no question pops up, then waits for the enemy phase to pass. A failed
    // assertion here leaves this helper, not the calling test.
    void PlayOneRound() {
        RollWith(std::vector<Face>(6, Face::Tactical));
        Controller().DiscardDice();
        ASSERT_TRUE(RunUntil([this] { return Controller().Phase() == Phase::PlayerRoll; }, 20.0f));
    }
    FakeSavedGames store;
};

TEST_F(SavedGameHookTest, TheFirstSaveIsTakenWhenRoundTwoBegins) {
    StartGame();
    EXPECT_EQ(store.saves, 0);
    PlayOneRound();
    EXPECT_EQ(store.saves, 1);
    // The round counter has already gone from 1 to 2 when the save is made.
    EXPECT_EQ(store.roundAtSave, 2);
}

TEST_F(SavedGameHookTest, ATutorialGameIsNeverSaved) {
    // The tutorial's three enemy turns, played by the script itself.
    settings().SetDifficulty(GameSettings::Difficulty::Tutorial);
    settings().SetValue(GameSettings::Setting::DebugTutorial, true);
    LoadScene(SceneNames::kGamePhone);
    TutorialManager& tutorial = *engine().Root()->GetBehaviourInChildren<TutorialManager>();
    // Three finished enemy turns take the round from 1 to 4.
    ASSERT_TRUE(RunUntil(
        [&] { return Threats().Round() == 4 && tutorial.CurrentStepNumber() == 0; }, 120.0f));
    EXPECT_EQ(store.saves, 0);
}

TEST_F(SavedGameHookTest, AResumedGameTakesItsDiceShipGeneratorDifficultyAndStatistics) {
    SeededRandom source(4242);
    // One draw moves the generator on, so the saved state differs from that of a fresh seed.
    source.Range(0, 6);
    SerializedGame save;
    save.RandomState = source.GetState();
    save.RoundNumber = 5;
    save.ShipHpHull = 5;
    save.ShipHpShield = 0;
    save.ShieldOnline = false;
    save.Difficulty = GameSettings::Difficulty::Hard;
    save.GameStats = std::make_shared<GameStats>(true);
    save.GameStats->DamageTaken = 7;
    // Entries are in row order: the first is die 1. Dice 1 and 5 are free without a face.
    save.ShipDice = {{Face::None, State::None},      {Face::Scanner, State::Scanner},
                     {Face::None, State::Infirmary}, {Face::Tactical, State::Mission},
                     {Face::None, State::None},      {Face::None, State::Distracted}};
    store.saved = save;
    TakeSounds();
    StartGame();

    EXPECT_EQ(Controller().Phase(), Phase::PlayerRoll);
    EXPECT_EQ(Die(2).GetState(), State::Scanner);
    EXPECT_EQ(Die(2).GetFace(), Face::Scanner);
    EXPECT_EQ(Die(4).GetFace(), Face::Tactical);
    EXPECT_EQ(Die(4).GetState(), State::Mission);
    EXPECT_EQ(Die(6).GetState(), State::Distracted);
    EXPECT_EQ(ShipBars().HpHull(), 5);
    EXPECT_FALSE(ShipBars().GetShieldsOnline());
    EXPECT_EQ(Find("ShieldRowIcon"), nullptr);
    EXPECT_NE(Find("ShieldsOfflineLabel"), nullptr);
    EXPECT_EQ(settings().GetDifficulty(), GameSettings::Difficulty::Hard);
    EXPECT_EQ(Stats().DamageTaken, 7);
    // The game goes on counting in the saved object itself, not in a copy.
    EXPECT_EQ(&Stats(), save.GameStats.get());
    EXPECT_EQ(Threats().Round(), 5);
    std::vector<std::string> sounds = TakeSounds();
    // Die 3 in the infirmary and distracted die 6 share this sound.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Infirmary"), 2);

    // The same draws as the saved game would have had: dice 1 and 5 roll.
    Tap("InteractButton");
    // Die 1 must be compared before die 5, because each comparison draws the next number.
    EXPECT_EQ(static_cast<int32_t>(Die(1).GetFace()), source.Range(0, 6));
    EXPECT_EQ(static_cast<int32_t>(Die(5).GetFace()), source.Range(0, 6));
}

TEST_F(SavedGameHookTest, ASaveWithoutStatisticsStartsFreshOnes) {
    SerializedGame save;
    // The statistics pointer stays null here.
    save.ShipDice.assign(6, {Face::None, State::None});
    store.saved = save;
    StartGame();
    GameStats fresh = Stats();
    fresh.GameDuration = 0;  // the time since the start
    EXPECT_EQ(fresh, GameStats(true));
}

TEST_F(SavedGameHookTest, AHostCombatReadsNoSaveAndEndsThroughItsCallbacks) {
    SerializedGame save;
    // A hull of 1 would show up below if the record were read; the host combat starts with 8.
    save.ShipHpHull = 1;
    store.saved = save;
    int defeats = 0;
    ZelvoCombatData combat;
    combat.CallbackDefeat = [&defeats] { ++defeats; };
    LoadScene(SceneNames::kGamePhone);
    Controller().SetZelvoCombatData(&combat);
    ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));
    EXPECT_EQ(ShipBars().HpHull(), 8);
    Controller().DamagePlayer(20, true);
    EXPECT_EQ(defeats, 1);
    EXPECT_TRUE(Services::Of(engine()).popupController->OpenPopupNames().empty());
}

}  // namespace
