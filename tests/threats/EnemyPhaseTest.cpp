// The enemy phase: its pace, each threat's activation, the after-activation effects, the
// forced reroll, the pauses of the self-removing events, the solar winds' forced face, sudden
// death and the host hook.
#include <functional>

#include "persistence/GameStats.h"
#include "platform/RecordingAudioOutput.h"
#include "threats/ThreatGame.h"
#include "threats/external/EnemyShipData.h"

namespace {
using Face = ShipDie::Face;
using State = ShipDie::State;
using Phase = GameController::PhaseState;

class EnemyPhaseTest : public ThreatGame {};

// One line of the activation table: a board, the face to roll, an optional change before the
// phase, and what must stand afterwards.
struct ActivationRow {
    const char* what;
    // Entries read class, name, hit points, damage and faces:
    // "EnemyShipData:tid.enemy.corsair:2:1:3" has 2 hit points and deals 1 damage on a roll of 3.
    // Some rows give the class alone.
    std::vector<std::string> board;
    int32_t roll;  // 0: the threat die must stay unrolled
    // Runs once the board is in place, so it can address threats and dice by index; may be empty.
    std::function<void(EnemyPhaseTest&)> setup;
    int32_t hull;
    int32_t shield;
    // The board after the phase, the drawn idle ship (last) left out.
    std::vector<std::string> boardAfter;
    // Pairs of die index and expected state. Dice that are not listed are not checked.
    std::vector<std::pair<size_t, State>> dice;
};
}  // namespace

TEST_F(EnemyPhaseTest, OneDrawOneRollOneActivationTakesAboutFiveAndAHalfSeconds) {
    StartWithBoard({"EnemyShipData:tid.enemy.corsair:2:1:3"});
    controller->GetGameStats().RoundDamageTaken = 0;
    double length = RunEnemyPhase({3});
    // The sum is 5.5 s. The next two tests take 2.4 s without a roll and 3.9 s with a roll that
    // nobody answers, so a roll accounts for 1.5 s and an activation for another 1.6 s.
    EXPECT_NEAR(length, 0.4 + 1.5 + 0.5 + 1.0 + 0.6 + 1.0 + 0.5, 0.15);
    // The corsair's 1 damage comes off the 4 shields the ship starts with.
    EXPECT_EQ(indicators().HpShield(), 3);
    EXPECT_EQ(area->Round(), 2);
    EXPECT_EQ(Text("RoundCounter"), "Round 2");
    // The corsair and the card drawn during the phase.
    EXPECT_EQ(area->BoardSize(), 2u);
    EXPECT_EQ(area->LastThreatDieResult(), 3);
    // The count is back at zero once the phase is over;
    // TwoThreatsOnTheRolledFaceActivateInBoardOrder reads it while the phase is running.
    EXPECT_EQ(area->EnemiesActivated(), 0);
    EXPECT_EQ(controller->Phase(), Phase::PlayerRoll);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(die(i).GetState(), State::None) << "gathered";
    EXPECT_TRUE(InteractButtonShown());
    EXPECT_EQ(controller->GetGameStats().DamageTaken, 1);
}

TEST_F(EnemyPhaseTest, NoFaceOnTheBoardMeansNoRoll) {
    StartWithBoard({"EnemyCommsOfflineData"});
    auto& dieNode = controller->diceArea()->ThreatDie()->GetNode();
    double length = RunEnemyPhase();
    EXPECT_NEAR(length, 0.4 + 1.5 + 0.5, 0.15);
    EXPECT_EQ(area->LastThreatDieResult(), 0);
    EXPECT_FLOAT_EQ(dieNode.opacity, 0.0f) << "the threat die stays hidden";
}

TEST_F(EnemyPhaseTest, ARollThatActivatesNobodySkipsTheLastWait) {
    StartWithBoard({"EnemyShipData:tid.enemy.corsair:2:1:3"});
    // The corsair answers to 3, so a roll of 5 leaves the shields at 4.
    double length = RunEnemyPhase({5});
    EXPECT_NEAR(length, 0.4 + 1.5 + 0.5 + 1.0 + 0.5, 0.15);
    EXPECT_EQ(indicators().HpShield(), 4);
}

TEST_F(EnemyPhaseTest, TwoThreatsOnTheRolledFaceActivateInBoardOrder) {
    StartWithBoard({"EnemyShipData:tid.enemy.corsair:2:1:3", "EnemyShipData:tid.enemy.drone:1:2:3",
                    "EnemyScoutingShipData"});
    controller->GetGameStats().RoundDamageTaken = 0;
    // The face has to be queued before DiscardDice sets the phase going. The phase is stepped by
    // hand here, because the shields must be read between two activations.
    area->QueueThreatDieResults({3});
    controller->DiscardDice();
    ASSERT_TRUE(RunUntil([&] { return indicators().HpShield() == 3; }, 5.0f));
    EXPECT_EQ(area->EnemiesActivated(), 1);
    // The 0.6 s between two activations. The drone's 2 damage then takes the shields from 3 to 1,
    // and the scouting ship later takes the last point.
    Tick(0.6f);
    EXPECT_EQ(indicators().HpShield(), 1);
    EXPECT_EQ(area->EnemiesActivated(), 2);
    ASSERT_TRUE(RunUntil([&] { return !area->IsEnemyPhaseRunning(); }, 10.0f));
    EXPECT_EQ(indicators().HpShield(), 0) << "the scouting ship follows up on the damage";
}

TEST_F(EnemyPhaseTest, EachThreatsActivation) {
    const std::string ship = "EnemyShipData:tid.enemy.corsair:3:1:1";
    // Expected values count from 8 hull and 4 shields unless setup changes them. Shields absorb
    // damage first: the meteoroid's 5 leaves 0 shields and 7 hull. The raiders' 2 goes past the
    // shields, so hull drops from 8 to 6 and the shields stay at 4.
    std::vector<ActivationRow> rows = {
        {"generic ship",
         {"EnemyShipData:tid.enemy.corsair:2:2:3"},
         3,
         {},
         8,
         2,
         {"EnemyShipData"},
         {}},
        {"bomber",
         {"EnemyShipBomberData:tid.enemy.bomber:2:1:3,4"},
         4,
         {},
         8,
         3,
         {"EnemyShipBomberData"},
         {{0, State::Infirmary}}},
        {"raiders ignore shields",
         {"EnemyShipRaidersData:tid.enemy.raiders:2:2:4,6"},
         6,
         {},
         6,
         4,
         {"EnemyShipRaidersData"},
         {}},
        {"bounty ship with shields 3",
         {"EnemyShipBountyShipData"},
         1,
         [](EnemyPhaseTest& t) { t.indicators().SetShieldForTesting(3); },
         7,
         0,
         {"EnemyShipBountyShipData"},
         {}},
        {"bounty ship without shields",
         {"EnemyShipBountyShipData"},
         2,
         [](EnemyPhaseTest& t) { t.indicators().SetShieldForTesting(0); },
         7,
         0,
         {"EnemyShipBountyShipData"},
         {}},
        {"meteoroid wears out and hits on leaving",
         {"EnemyShipMeteoroidData:tid.enemy.meteoroid:1:5:1"},
         1,
         {},
         7,
         0,
         {},
         {}},
        {"meteoroid loses a hit point",
         {"EnemyShipMeteoroidData"},
         1,
         {},
         8,
         4,
         {"EnemyShipMeteoroidData"},
         {}},
        {"nebula loses a hit point",
         {"EnemyShipNebulaData"},
         4,
         {},
         8,
         0,
         {"EnemyShipNebulaData"},
         {}},
        {"solar winds strike and leave", {"EnemyShipSolarWindsData"}, 2, {}, 7, 0, {}, {}},
        {"boost morale frees a scanner",
         {"EnemyBoostMoraleData"},
         6,
         [](EnemyPhaseTest& t) { t.SetDie(2, Face::Scanner, State::Scanner); },
         8,
         4,
         {},
         {{2, State::None}}},
        {"boost morale without a scanner", {"EnemyBoostMoraleData"}, 6, {}, 8, 4, {}, {}},
        {"distracted leaves", {"EnemyDistractedData"}, 3, {}, 8, 4, {}, {{0, State::None}}},
        {"invaders",
         {"EnemyInvadersData"},
         4,
         {},
         8,
         4,
         {"EnemyInvadersData"},
         {{0, State::Infirmary}}},
        {"pandemic",
         {"EnemyPandemicData"},
         1,
         {},
         8,
         4,
         {"EnemyPandemicData"},
         {{0, State::Infirmary}}},
        {"robot uprising",
         {"EnemyRobotUprisingData"},
         3,
         {},
         8,
         4,
         {"EnemyRobotUprisingData"},
         {{0, State::Infirmary}}},
        {"robot uprising skips dice out of the pool",
         {"EnemyRobotUprisingData"},
         2,
         [](EnemyPhaseTest& t) { t.SetDie(0, Face::Medical, State::Mission); },
         8,
         4,
         {"EnemyRobotUprisingData"},
         {{0, State::Mission}, {1, State::Infirmary}}},
        {"time warp heals the ships",
         {"EnemyTimeWarpData", "EnemyShipData:tid.enemy.corsair:3:2:5"},
         2,
         [](EnemyPhaseTest& t) { t.enemy(1).Damage(2); },
         8,
         4,
         {"EnemyTimeWarpData", "EnemyShipData"},
         {}},
        {"cloaked threats never activate",
         {"EnemyCloakedThreatsData", ship},
         1,
         {},
         8,
         3,
         {"EnemyCloakedThreatsData", "EnemyShipData"},
         {}},
        {"blockers do nothing",
         {"EnemyCommsOfflineData", "EnemyPanelExplosionData", ship},
         1,
         {},
         8,
         3,
         {"EnemyCommsOfflineData", "EnemyPanelExplosionData", "EnemyShipData"},
         {}},
        {"mercenary when nobody activated",
         {"EnemyMercenaryData"},
         0,
         {},
         8,
         2,
         {"EnemyMercenaryData"},
         {}},
        {"mercenary after an activation",
         {"EnemyMercenaryData", ship},
         1,
         {},
         8,
         3,
         {"EnemyMercenaryData", "EnemyShipData"},
         {}},
        {"mercenary in stasis",
         {"EnemyMercenaryData"},
         0,
         [](EnemyPhaseTest& t) { EXPECT_TRUE(t.enemy(0).StasisBeam()); },
         8,
         4,
         {"EnemyMercenaryData"},
         {}},
        {"scouting ship without damage",
         {"EnemyScoutingShipData"},
         0,
         {},
         8,
         4,
         {"EnemyScoutingShipData"},
         {}},
        {"scouting ship after damage",
         {"EnemyScoutingShipData", ship},
         1,
         {},
         8,
         2,
         {"EnemyScoutingShipData", "EnemyShipData"},
         {}},
        {"a ship in stasis",
         {ship},
         0,
         [](EnemyPhaseTest& t) { t.enemy(0).StasisBeam(); },
         8,
         4,
         {"EnemyShipData"},
         {}},
    };
    for (const ActivationRow& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts over with the row's own board, since the expected hull and shields are absolute
        // values and not differences from the row before.
        StartWithBoard(row.board);
        // Cleared so that damage from before the phase cannot set off a threat that reacts to
        // damage, such as the scouting ship.
        controller->GetGameStats().RoundDamageTaken = 0;
        if (row.setup) row.setup(*this);
        std::vector<int32_t> faces;
        // Zero is not a face. Such a row queues nothing, and the last result must then read 0 as
        // well.
        if (row.roll) faces.push_back(row.roll);
        RunEnemyPhase(faces);
        EXPECT_EQ(area->LastThreatDieResult(), row.roll);
        EXPECT_EQ(indicators().HpHull(), row.hull);
        EXPECT_EQ(indicators().HpShield(), row.shield);
        std::vector<std::string> after = BoardClasses();
        // Stops here on an empty board, because back() and pop_back() below are undefined on an
        // empty vector.
        ASSERT_FALSE(after.empty());
        // The card drawn by the phase lands last. It is identified by name and then dropped, which
        // leaves just the threats the row itself put on the board.
        EXPECT_EQ(area->Enemies().back()->GetName(), "tid.enemy.drone") << "the drawn card";
        after.pop_back();
        EXPECT_EQ(after, row.boardAfter);
        for (auto [index, state] : row.dice) EXPECT_EQ(die(index).GetState(), state) << index;
        // Matters most for the rows whose setup puts a threat in stasis: the effect must not
        // outlast the phase.
        for (const auto& e : area->Enemies()) EXPECT_FALSE(e->IsInStasis()) << "stasis ends";
        EXPECT_FALSE(controller->IsGameEnded());
    }
}

TEST_F(EnemyPhaseTest, TimeWarpHealsUpToTheMaximum) {
    StartWithBoard({"EnemyTimeWarpData", "EnemyShipData:tid.enemy.corsair:3:2:5"});
    // A 2 activates the time warp but not the corsair, which answers to 5. The corsair is
    // undamaged at 3 of 3, so healing must leave it at 3.
    RunEnemyPhase({2});
    // A cast to a reference throws if the second threat is of another class, so a wrong board
    // cannot pass unnoticed.
    auto& corsair = dynamic_cast<EnemyShipData&>(enemy(1));
    EXPECT_EQ(corsair.Health(), 3);
}

TEST_F(EnemyPhaseTest, BoostMoralePlaysItsSoundOnceWithoutAScanner) {
    StartWithBoard({"EnemyBoostMoraleData"});
    // The result is dropped on purpose: the call clears out the sounds recorded during setup, so
    // that the count below covers the phase alone.
    device->audio.TakePlayedNames();
    RunEnemyPhase({6});
    int count = 0;
    for (const auto& name : device->audio.TakePlayedNames()) count += name == "ReturnScanner";
    EXPECT_EQ(count, 1);
}

TEST_F(EnemyPhaseTest, CloakedThreatsRerollSeesBothPassesActivations) {
    StartWithBoard(
        {"EnemyCloakedThreatsData", "EnemyShipData:tid.enemy.corsair:3:1:2", "EnemyMercenaryData"});
    // The second face is for the reroll that the cloaked threats bring about.
    double length = RunEnemyPhase({2, 5});
    // Pass one: the corsair hits; the mercenary holds back (1 activation). Pass two rolls 5:
    // nothing activates, and the mercenary still sees the first pass's activation.
    EXPECT_EQ(indicators().HpShield(), 3);
    EXPECT_EQ(area->LastThreatDieResult(), 5);
    EXPECT_EQ(area->Round(), 2) << "the round grows once";
    double pass1 = 0.5 + 1.0 + 0.6 + 1.0;
    double reroll = 0.5 + 0.5;
    double pass2 = 0.5 + 1.0;
    double scroll = 0.3;  // the fourth card scrolls the column first
    // Adds up to 8.3 s: 3.1 for the first pass, 1.0 for the reroll, 1.5 for the second pass, and
    // 2.7 for the opening, the scroll, the draw and the end. With so many waits the tolerance is a
    // little wider than elsewhere.
    EXPECT_NEAR(length, 0.4 + scroll + 1.5 + pass1 + reroll + pass2 + 0.5, 0.2);
}

TEST_F(EnemyPhaseTest, CloakedThreatsInStasisAllowNoReroll) {
    StartWithBoard({"EnemyCloakedThreatsData", "EnemyShipData:tid.enemy.corsair:3:1:2"});
    enemy(0).StasisBeam();
    // Two faces are queued so that a wrongly allowed second pass would show: the corsair would hit
    // again and leave 2 shields instead of 3.
    RunEnemyPhase({2, 2});
    EXPECT_EQ(indicators().HpShield(), 3) << "one pass only";
}

TEST_F(EnemyPhaseTest, DontPanicAndFriendlyFirePauseThePhase) {
    // The board is empty and the deck holds just this event, so the phase draws it.
    StartWithBoard({}, {"EnemyDontPanicData"});
    double length = RunEnemyPhase();
    // The event's pause adds 2.0 s to the 2.4 s of a phase without a roll.
    EXPECT_NEAR(length, 0.4 + 2.0 + 1.5 + 0.5, 0.15);
    EXPECT_EQ(area->BoardSize(), 0u);
    EXPECT_EQ(area->ThreatsDefeated(), 0) << "not counted as defeated";
    // Its removal left an empty deck and no ship: the game is won.
    EXPECT_TRUE(controller->IsGameEnded());
    EXPECT_TRUE(controller->IsVictory());

    // The idle card stays in the deck. Without it, the event's removal would leave an empty deck
    // and no ship, and the game would be won as above.
    StartWithBoard({}, {"EnemyFriendlyFireData", kIdle});
    // The first two dice differ only in state and the third in face, so the checks show that both
    // the face and the state decide which die is hurt.
    SetDie(0, Face::Tactical, State::None);
    SetDie(1, Face::Tactical, State::Mission);
    SetDie(2, Face::Medical, State::None);
    area->QueueThreatDieResults({});
    double start = engine().FrameTime();
    controller->DiscardDice();
    ASSERT_TRUE(RunUntil([&] { return die(0).GetState() == State::Infirmary; }, 5.0f));
    // The dice are hit halfway through the event's 4.0 s pause; the total further down counts both
    // halves from the same start.
    EXPECT_NEAR(engine().FrameTime() - start, 0.4 + 2.0, 0.15);
    EXPECT_EQ(die(1).GetState(), State::Mission) << "dice on missions are left alone";
    EXPECT_EQ(die(2).GetState(), State::Used);
    ASSERT_TRUE(RunUntil([&] { return !area->IsEnemyPhaseRunning(); }, 10.0f));
    EXPECT_NEAR(engine().FrameTime() - start, 0.4 + 4.0 + 1.5 + 0.5, 0.15);
    EXPECT_EQ(area->BoardSize(), 0u);
    EXPECT_EQ(area->ThreatsDefeated(), 0);
}

TEST_F(EnemyPhaseTest, SolarWindsForceItsFaceAsTheLastThreat) {
    StartWithBoard({"EnemyShipSolarWindsData"}, {});
    // No face is queued, so the 2 read below is the one the solar winds force.
    RunEnemyPhase();
    EXPECT_EQ(area->LastThreatDieResult(), 2);
    // The strike of 5 uses up 4 shields and 1 hull point. The winds then leave an empty board and
    // an empty deck, which wins the game.
    EXPECT_EQ(indicators().HpHull(), 7);
    EXPECT_TRUE(controller->IsGameEnded());
    EXPECT_TRUE(controller->IsVictory());

    StartWithBoard({"EnemyShipSolarWindsData"}, {});
    indicators().SetHullForTesting(4);
    indicators().SetShieldForTesting(1);
    // The strike is compared with hull and shields together: 4 + 1 equals the 5 damage and would
    // be fatal, so no face is forced. With 5 + 1 = 6 the ship survives, and it is.
    EXPECT_FALSE(enemy(0).ShouldForceOwnResult(*controller)) << "5 is not less than 5";
    indicators().SetHullForTesting(5);
    EXPECT_TRUE(enemy(0).ShouldForceOwnResult(*controller));
}

TEST_F(EnemyPhaseTest, MeteoroidHitsWhenShotDown) {
    StartWithBoard({"EnemyShipMeteoroidData", kIdle});
    EXPECT_EQ(enemy(0).Damage(4), 4);
    // The two waits bracket the removal, which must fall between 0.15 s and 0.25 s after the shot.
    // The hit of 5 then takes 4 shields and 1 hull point.
    Tick(0.15f);
    EXPECT_EQ(indicators().HpShield(), 4) << "the hit comes when it leaves the board";
    Tick(0.1f);
    EXPECT_EQ(indicators().HpShield(), 0);
    EXPECT_EQ(indicators().HpHull(), 7);
}

TEST_F(EnemyPhaseTest, SuddenDeathOnAnEmptyDeckWithTheHostHook) {
    bool won = false, lost = false;
    // The first number is the size of the deck: 0 gives no enemies and sudden death from the
    // start, while the next test passes 1 and gets one enemy. The callbacks write to locals and
    // the hook is passed by address, so they are declared here to last for the whole test.
    ZelvoCombatData hook{0, 0, [&] { won = true; }, [&] { lost = true; }};
    StartGame(GameSettings::Difficulty::Easy, std::nullopt, &hook);
    Tick(kStep);
    EXPECT_TRUE(area->SuddenDeath());
    EXPECT_EQ(area->TotalEnemies(), 0);
    EXPECT_TRUE(InteractButtonShown());
    double start = engine().FrameTime();
    controller->DiscardDice();
    // Sudden death takes one shield point, from 4 to 3, half a second after the dice are
    // discarded.
    ASSERT_TRUE(RunUntil([&] { return indicators().HpShield() == 3; }, 2.0f));
    EXPECT_NEAR(engine().FrameTime() - start, 0.5, 2 * kStep);
    EXPECT_EQ(controller->GetGameStats().DamageTaken, 0) << "not counted as damage taken";
    ASSERT_TRUE(RunUntil([&] { return !area->IsEnemyPhaseRunning(); }, 5.0f));
    EXPECT_EQ(area->Round(), 2);
    // An empty board with an empty deck does not count as a victory here; the combat goes on into
    // round 2.
    EXPECT_FALSE(won || lost);
}

TEST_F(EnemyPhaseTest, HostHookDeckAndVictoryCallback) {
    bool won = false, lost = false;
    ZelvoCombatData hook{1, 0, [&] { won = true; }, [&] { lost = true; }};
    StartGame(GameSettings::Difficulty::Easy, std::nullopt, &hook);
    EXPECT_EQ(area->TotalEnemies(), 1);
    // The one card leaves the deck before the player's first turn, so by the time the button shows
    // the deck is empty.
    ASSERT_TRUE(RunUntil([&] { return InteractButtonShown(); }, 10.0f));
    EXPECT_EQ(area->DeckSize(), 0u);
    // Whatever it is, taking it off the board with an empty deck wins the combat (a friendly
    // fire would already have taken itself off).
    if (area->BoardSize() == 1) enemy(0).Destroy(true);
    // Leaves time for the removal, which does not finish within the call to Destroy.
    Tick(0.3f);
    EXPECT_TRUE(won);
    EXPECT_FALSE(lost);
}

TEST_F(EnemyPhaseTest, ThreatEffectsCanLoseTheGame) {
    StartWithBoard({"EnemyShipData:tid.enemy.flagship:4:3:4"});
    // With no shields and 2 hull points, the flagship's 3 damage is more than the ship can take.
    indicators().SetShieldForTesting(0);
    indicators().SetHullForTesting(2);
    RunEnemyPhase({4});
    EXPECT_TRUE(controller->IsGameEnded());
    EXPECT_FALSE(controller->IsVictory());
    EXPECT_EQ(controller->Phase(), GameController::PhaseState::PlayerRoll)
        << "the phase still runs to its end";
    EXPECT_EQ(area->Round(), 1) << "the game ended in round 1, as its result counts";
}

TEST_F(EnemyPhaseTest, ScannersDrawAThreatThatJoinsTheBoard) {
    StartGame(GameSettings::Difficulty::Easy, std::vector<std::string>{});
    area->SetDeckForTesting(Make({"EnemyShipData:tid.enemy.corsair:2:2:4"}));
    // A draw by three scanners goes through the same placement, without a follow-up.
    engine().StartRoutine(area->GetNode(), area->AddEnemyAnimated());
    // The card lands between 0.35 s and 0.45 s after the draw starts, in line with the 0.4 s that
    // opens the phase lengths above.
    Tick(0.35f);
    EXPECT_EQ(area->BoardSize(), 0u);
    Tick(0.1f);
    EXPECT_EQ(area->BoardSize(), 1u);
    // With the deck empty and sudden death off, a draw does nothing.
    engine().StartRoutine(area->GetNode(), area->AddEnemyAnimated());
    // One second is longer than the half second sudden death needs to strike, so full shields show
    // that no hit was on its way.
    Tick(1.0f);
    EXPECT_EQ(indicators().HpShield(), 4);
}

TEST_F(EnemyPhaseTest, SuddenDeathThatDestroysTheHullEndsTheGame) {
    bool lost = false;
    ZelvoCombatData hook{0, 0, {}, [&] { lost = true; }};
    StartGame(GameSettings::Difficulty::Easy, std::nullopt, &hook);
    // This threat does not attack, so the last hull point can only fall to sudden death.
    area->PlaceOnBoardForTesting(Make({"EnemyCommsOfflineData"}));
    indicators().SetShieldForTesting(0);
    indicators().SetHullForTesting(1);
    RunEnemyPhase();
    EXPECT_EQ(indicators().HpHull(), 0);
    EXPECT_TRUE(lost) << "no threat would ever hit the ship through the controller";
    // Sudden death stays out of the damage statistics even when it ends the game.
    EXPECT_EQ(controller->GetGameStats().DamageTaken, 0);
}
