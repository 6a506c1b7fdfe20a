#include <gtest/gtest.h>

#include "game/ActionsHarness.h"
#include "game/actions/PlayerActionDealDamage.h"
#include "game/states/GameInteractionStateAssignToMission.h"
#include "game/states/GameInteractionStateChangeDie.h"
#include "game/states/GameInteractionStateDamageEnemy.h"
#include "game/states/GameInteractionStateStasisBeam.h"
#include "services/Services.h"
#include "threats/external/EnemyShipData.h"
#include "tutorial/TutorialManager.h"

namespace {

class InteractionStateTest : public ActionsHarness {
protected:
    int Health(size_t index) { return dynamic_cast<EnemyShipData&>(Threat(index)).Health(); }
    void SetFocus(bool on) { services().settings.SetValue(GameSettings::Setting::FocusDamage, on); }
    // Two 3-point ships and a crew of Tactical dice; the next Tactical die deals `damage`.
    void TwoShipsAndTacticalCrew(int damage) {
        StartGame(List(
            {"EnemyShipData:tid.enemy.raiders:3:1:-", "EnemyShipData:tid.enemy.bomber:3:1:-"}));
        RollWith(std::vector<Face>(6, Face::Tactical));
        if (damage == 2) Ship().OnDieUsed(Face::Tactical);  // a first Tactical die this round
    }
    void ChooseDamage(int die) {
        OpenActions(die);
        Choose(1);
    }
    std::string PromptText() { return Prompt() ? Prompt()->TextShown() : std::string(); }
};

// --- Damage --------------------------------------------------------------------------------

TEST_F(InteractionStateTest, DamageTwoSpreadOverTwoTargetsWithoutFocus) {
    TwoShipsAndTacticalCrew(2);
    SetFocus(false);
    ChooseDamage(1);
    EXPECT_EQ(StateName(), "GameInteractionStateDamageEnemy");
    EXPECT_EQ(PromptText(), "Choose a threat to deal 2 damage");
    EXPECT_TRUE(Prompt()->ToggleVisible());
    EXPECT_FALSE(CanTap(DieName(2)));  // the prompt covers the dice

    Tap("tid.enemy.raiders");
    EXPECT_EQ(Health(0), 2);
    EXPECT_EQ(StateName(), "GameInteractionStateDamageEnemy");
    EXPECT_EQ(PromptText(), "Choose a threat to deal 1 damage");
    EXPECT_FALSE(Prompt()->ToggleVisible());
    Tap("tid.enemy.bomber");
    Tick(0.3f);
    EXPECT_EQ(Health(1), 2);
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
    EXPECT_EQ(Prompt(), nullptr);
    EXPECT_EQ(Find(SelectionPrompt::kNodeName), nullptr);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click", "Click", "Laser", "Laser"}));
    EXPECT_EQ(Stats().RoundDamageDealt, 2);
    EXPECT_EQ(Ship().GetAmount(Face::Tactical), 2);
    ASSERT_EQ(Undo().LastActionsCount(), 1);
    EXPECT_EQ(Undo().GetButtonText(), "Undo: Deal 2 damage");
    EXPECT_TRUE(CanTap(DieName(2)));
}

TEST_F(InteractionStateTest, DamageTwoWithFocusGoesToOneTarget) {
    TwoShipsAndTacticalCrew(2);
    SetFocus(true);
    ChooseDamage(1);
    Tap("tid.enemy.bomber");
    EXPECT_EQ(Health(0), 3);
    EXPECT_EQ(Health(1), 1);
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
}

TEST_F(InteractionStateTest, FocusedShotBeyondTheTargetLeavesTheRestForAnother) {
    StartGame(
        List({"EnemyShipData:tid.enemy.raiders:1:1:-", "EnemyShipData:tid.enemy.bomber:3:1:-"}));
    RollWith(std::vector<Face>(6, Face::Tactical));
    Ship().OnDieUsed(Face::Tactical);
    SetFocus(true);
    ChooseDamage(1);
    Tap("tid.enemy.raiders");
    EXPECT_TRUE(Threat(0).IsDefeated());
    EXPECT_EQ(PromptText(), "Choose a threat to deal 1 damage");
    Tap("tid.enemy.bomber");
    Tick(0.5f);
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
    EXPECT_EQ(ThreatsArea().BoardSize(), 1u);  // the defeated one left the board
    EXPECT_EQ(Health(0), 2);
    // A defeat cannot be taken back: the list is emptied, the die is still counted.
    EXPECT_EQ(Undo().LastActionsCount(), 0);
    EXPECT_EQ(Undo().CanUndoLastAction(), UndoManager::CantUndoReason::ThreatDefeated);
    EXPECT_EQ(Ship().GetAmount(Face::Tactical), 2);
    EXPECT_EQ(Stats().RoundDamageDealt, 2);
}

TEST_F(InteractionStateTest, SingleTargetWithOnePointLeftIsHitAtOnce) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:1:1:-", "EnemyCosmicExistentialismData"}));
    RollWith(std::vector<Face>(6, Face::Tactical));
    Ship().OnDieUsed(Face::Tactical);
    EnemyData* raiders = &Threat(0);
    OpenActions(1);
    Tap("DieActionSelector01");
    EXPECT_TRUE(raiders->IsDefeated());
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
    EXPECT_EQ(Find(SelectionPrompt::kNodeName), nullptr);
    Tick(0.3f);
    EXPECT_EQ(ThreatsArea().BoardSize(), 1u);
    EXPECT_EQ(Undo().CanUndoLastAction(), UndoManager::CantUndoReason::ThreatDefeated);
    EXPECT_EQ(Undo().GetButtonTextKey(), "tid.undo_reason.threatdefeated");
    EXPECT_EQ(Ship().GetAmount(Face::Tactical), 2);
    EXPECT_EQ(Die(1).GetState(), State::Used);
}

TEST_F(InteractionStateTest, CancelBeforeAnyPointGivesTheDieBack) {
    TwoShipsAndTacticalCrew(2);
    SetFocus(false);
    ChooseDamage(1);
    Tap(SelectionPrompt::kButtonCancelName);
    Tick(0.3f);
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
    EXPECT_EQ(Die(1).GetState(), State::None);
    EXPECT_EQ(Undo().LastActionsCount(), 0);
    EXPECT_EQ(Ship().GetAmount(Face::Tactical), 1);
    EXPECT_EQ(Stats().RoundDamageDealt, 0);
    EXPECT_EQ(Find(SelectionPrompt::kNodeName), nullptr);
}

TEST_F(InteractionStateTest, CancelAfterAPointKeepsItAndRecordsTheShot) {
    TwoShipsAndTacticalCrew(2);
    SetFocus(false);
    ChooseDamage(1);
    Tap("tid.enemy.raiders");
    Tap(SelectionPrompt::kButtonCancelName);
    Tick(0.3f);
    EXPECT_EQ(Health(0), 2);
    EXPECT_EQ(Die(1).GetState(), State::Used);
    EXPECT_EQ(Undo().LastActionsCount(), 1);
    EXPECT_EQ(Undo().GetButtonText(), "Undo: Deal 1 damage");
    EXPECT_EQ(Ship().GetAmount(Face::Tactical), 2);
}

TEST_F(InteractionStateTest, FocusToggleFlipsTheSettingWhileTwoPointsRemain) {
    TwoShipsAndTacticalCrew(2);
    SetFocus(false);
    ChooseDamage(1);
    EXPECT_FALSE(Prompt()->ToggleOn());
    Tap(SelectionPrompt::kToggleName);
    EXPECT_TRUE(services().settings.GetValueBool(GameSettings::Setting::FocusDamage));
    EXPECT_TRUE(Prompt()->ToggleOn());
    Tap("tid.enemy.raiders");
    EXPECT_EQ(Health(0), 1);
}

TEST_F(InteractionStateTest, DroppedTacticalDieHitsThatCardWithAllItsDamage) {
    TwoShipsAndTacticalCrew(2);
    GameInteractionStateDamageEnemy::OnDieDraggedToEnemy(Threat(1), Die(3), Controller());
    EXPECT_EQ(Health(1), 1);
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
    EXPECT_EQ(Die(3).GetState(), State::Used);
    EXPECT_EQ(Undo().LastActionsCount(), 1);
}

// --- Stasis --------------------------------------------------------------------------------

TEST_F(InteractionStateTest, StasisOnTheOnlyCandidateNeedsNoPrompt) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:1"}));
    RollWith(std::vector<Face>(6, Face::Science));
    OpenActions(1);
    Choose(2);
    EXPECT_TRUE(Threat(0).IsInStasis());
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click", "Click", "Stasis"}));
    EXPECT_EQ(Ship().GetAmount(Face::Science), 1);
    EXPECT_EQ(Undo().GetButtonText(), "Undo: Stasis beam");
}

TEST_F(InteractionStateTest, StasisWithTwoCandidatesAsksAndRefusesOneInStasis) {
    StartGame(
        List({"EnemyShipData:tid.enemy.raiders:3:1:1", "EnemyShipData:tid.enemy.bomber:3:1:2"}));
    RollWith(std::vector<Face>(6, Face::Science));
    OpenActions(1);
    Choose(2);
    EXPECT_EQ(StateName(), "GameInteractionStateStasisBeam");
    EXPECT_EQ(PromptText(), "Choose a threat to put in stasis");
    // A threat already in stasis refuses the beam; the die keeps aiming.
    ASSERT_TRUE(Threat(0).StasisBeam());
    Controller().GetInteractionState()->OnEnemyClicked(Threat(0));
    EXPECT_EQ(StateName(), "GameInteractionStateStasisBeam");
    Tap("tid.enemy.bomber");
    EXPECT_TRUE(Threat(1).IsInStasis());
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
}

TEST_F(InteractionStateTest, CancelledStasisGivesTheDieBack) {
    StartGame(
        List({"EnemyShipData:tid.enemy.raiders:3:1:1", "EnemyShipData:tid.enemy.bomber:3:1:2"}));
    RollWith(std::vector<Face>(6, Face::Science));
    OpenActions(1);
    Choose(2);
    Tap(SelectionPrompt::kButtonCancelName);
    EXPECT_EQ(Die(1).GetState(), State::None);
    EXPECT_FALSE(Threat(0).IsInStasis());
    EXPECT_EQ(Undo().LastActionsCount(), 0);
    EXPECT_EQ(Ship().GetAmount(Face::Science), 0);
}

// --- Missions ------------------------------------------------------------------------------

TEST_F(InteractionStateTest, MissionOnTheOnlyTargetCompletesItAndDefeatsTheThreat) {
    StartGame(List({"EnemyRobotUprisingData", "EnemyShipData:tid.enemy.raiders:3:1:-"}));
    RollWith(std::vector<Face>(6, Face::Engineering));
    OpenActions(1);
    Choose(2);  // repair is unavailable at full hull; the mission is row 2
    Tick(0.5f);
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
    EXPECT_EQ(ThreatsArea().BoardSize(), 1u);
    EXPECT_EQ(Undo().CanUndoLastAction(), UndoManager::CantUndoReason::ThreatDefeated);
    // The mission handed its die back when the threat left; no ship section counts it.
    EXPECT_EQ(Die(1).GetState(), State::Used);
    EXPECT_EQ(Ship().GetAmount(Face::Engineering), 0);
}

TEST_F(InteractionStateTest, MissionWithTwoTargetsAsksAndRecordsAnUnfinishedMission) {
    StartGame(List({"EnemyInvadersData", "EnemyShipBoardingShipData"}));
    RollWith(std::vector<Face>(6, Face::Tactical));
    OpenActions(1);
    Choose(2);
    EXPECT_EQ(StateName(), "GameInteractionStateAssignToMission");
    EXPECT_EQ(PromptText(), "Choose a threat to send this die on its mission");
    Tap(Threat(0).GetName());
    EXPECT_EQ(Die(1).GetState(), State::Mission);
    EXPECT_TRUE(Threat(0).IsAssignedToMission(Die(1)));
    EXPECT_FALSE(Threat(0).IsDefeated());
    EXPECT_EQ(Undo().GetButtonText(), "Undo: Send on a mission");
    EXPECT_EQ(Ship().GetAmount(Face::Tactical), 0);
}

TEST_F(InteractionStateTest, MissionDieComesBackInTheRollPhaseAndRollsAgain) {
    StartGame(List({"EnemyInvadersData"}));
    RollWith(std::vector<Face>(6, Face::Tactical));
    OpenActions(1);
    Choose(2);
    ASSERT_EQ(Die(1).GetState(), State::Mission);
    Tap("InteractButton");  // end the turn; die 1 stays on its mission
    Tap("ButtonYes");
    ASSERT_TRUE(RunUntil(
        [this] { return Controller().Phase() == GameController::PhaseState::PlayerRoll; }));
    Tick(0.3f);
    EXPECT_EQ(StateName(), "GameInteractionStateRoll");
    Tap(DieName(1));
    Tap("ButtonYes");
    Tick(0.3f);
    EXPECT_EQ(Die(1).GetState(), State::None);
    EXPECT_EQ(Die(1).GetFace(), Face::None);
    EXPECT_FALSE(Threat(0).IsAssignedToMission(Die(1)));
    EXPECT_EQ(Undo().LastActionsCount(), 0);
    RollWith(std::vector<Face>(6, Face::Medical));
    EXPECT_EQ(Die(1).GetFace(), Face::Medical);
}

TEST_F(InteractionStateTest, MissionDieComesBackForTheNextRoundInTheAssignPhase) {
    StartGame(List({"EnemyInvadersData"}));
    RollWith(std::vector<Face>(6, Face::Tactical));
    OpenActions(1);
    Choose(2);
    Tap(DieName(1));
    EXPECT_EQ(OpenPopups(), std::vector<std::string>{"YesNo"});
    Tap("ButtonYes");
    EXPECT_EQ(Die(1).GetState(), State::Used);
    EXPECT_EQ(Die(1).GetFace(), Face::Tactical);
    EXPECT_FALSE(Threat(0).IsAssignedToMission(Die(1)));
    EXPECT_EQ(Undo().GetButtonText(), "Undo: Return from mission");
}

// --- Change of face -------------------------------------------------------------------------

TEST_F(InteractionStateTest, ChangeOfFaceByTapOpensTheChangedDiesActions) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:-"}));
    RollWith({Face::Commander, Face::Medical, Face::Medical, Face::Medical, Face::Medical,
              Face::Medical});
    OpenActions(1);
    Choose(1);
    EXPECT_EQ(StateName(), "GameInteractionStateChangeDie");
    EXPECT_EQ(PromptText(), "Choose the crew die whose face you want to change");
    EXPECT_TRUE(
        Prompt()->GetNode().IsDescendantOf(*Controller().diceArea()->CommanderPromptHolder()));
    EXPECT_FALSE(CanTap(DieName(1)));  // the Commander itself is used
    Tap(DieName(2));
    Tick(0.3f);
    EXPECT_EQ(OpenPopups(), std::vector<std::string>{"DieFaceSelector"});
    Tap("Tactical");
    Tick(0.3f);
    EXPECT_EQ(Die(2).GetFace(), Face::Tactical);
    EXPECT_EQ(Die(2).GetState(), State::None);
    EXPECT_EQ(Stats().DieChanges, 1);
    EXPECT_EQ(Ship().GetAmount(Face::Commander), 1);
    EXPECT_EQ(Undo().GetButtonText(), "Undo: Change a die's face");
    ASSERT_NE(Selector(), nullptr);
    EXPECT_EQ(Selector()->GetShipDie(), &Die(2));
    EXPECT_EQ(OpenPopups(), std::vector<std::string>{"DieActionSelector"});
}

TEST_F(InteractionStateTest, ChangeToScannerLocksTheDieAndOpensNothing) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:-"}));
    RollWith({Face::Commander, Face::Medical, Face::Medical, Face::Medical, Face::Medical,
              Face::Medical});
    OpenActions(1);
    Choose(1);
    Tap(DieName(2));
    Tick(0.3f);
    Tap("Scanner");
    Tick(1.5f);
    EXPECT_EQ(Die(2).GetState(), State::Scanner);
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_EQ(Controller().Phase(), GameController::PhaseState::PlayerAssign);
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
}

TEST_F(InteractionStateTest, ChangeByDropOpensNoFollowUp) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:-"}));
    RollWith({Face::Commander, Face::Medical, Face::Medical, Face::Medical, Face::Medical,
              Face::Medical});
    GameInteractionStateChangeDie::OnDieDraggedToDie(Die(3), Die(1), Controller());
    Tick(0.3f);
    EXPECT_EQ(Die(1).GetState(), State::Used);
    EXPECT_EQ(OpenPopups(), std::vector<std::string>{"DieFaceSelector"});
    Tap("Engineering");
    Tick(0.3f);
    EXPECT_EQ(Die(3).GetFace(), Face::Engineering);
    EXPECT_TRUE(OpenPopups().empty());
}

TEST_F(InteractionStateTest, ReRollRightAfterAChangeOfFaceKeepsOneScannerCheck) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:-"}));
    RollWith({Face::Commander, Face::Medical, Face::Medical, Face::Medical, Face::Medical,
              Face::Medical});
    size_t board = ThreatsArea().BoardSize();
    // Die 2 becomes a Commander; its actions open at once and it re-rolls before the scanner
    // check of the change has run.
    OpenActions(1);
    Choose(1);
    Tap(DieName(2));
    Tick(0.3f);
    Tap("Commander");
    Tick(0.25f);
    engine().Root()->GetBehaviourInChildren<TutorialManager>()->QueueShipFaces(
        std::vector<Face>(4, Face::Scanner));
    Tap("DieActionSelector02");
    EXPECT_EQ(Controller().Phase(), GameController::PhaseState::PlayerRolling);
    Tick(0.5f);
    // The change's check is superseded: nothing is assigned while the dice still roll.
    EXPECT_EQ(Controller().Phase(), GameController::PhaseState::PlayerRolling);
    ASSERT_TRUE(RunUntil(
        [this] { return Controller().Phase() == GameController::PhaseState::PlayerAssign; }));
    Tick(1.0f);
    // Four Scanner faces: three go back and draw a threat, one stays locked.
    for (int i = 3; i <= 5; ++i) {
        EXPECT_EQ(Die(i).GetState(), State::Used) << i;
        EXPECT_EQ(Die(i).GetFace(), Face::None) << i;
    }
    EXPECT_EQ(Die(6).GetState(), State::Scanner);
    EXPECT_EQ(Die(6).GetFace(), Face::Scanner);
    EXPECT_EQ(ThreatsArea().BoardSize(), board + 1);
}

// The scanner check of a change of face ends 0.64 s later. The end of the turn waits for it,
// and a turn ended while it runs leaves it no say: the enemy phase is never taken back to the
// assignment, so no die can be taken back from a mission meanwhile.
TEST_F(InteractionStateTest, TheScannerCheckOfAChangeOfFaceNeverActsInTheEnemyPhase) {
    using Phase = GameController::PhaseState;
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:-"}));
    auto changeDieTwo = [this] {
        RollWith({Face::Commander, Face::Medical, Face::Medical, Face::Medical, Face::Medical,
                  Face::Medical});
        GameInteractionStateChangeDie::OnDieDraggedToDie(Die(2), Die(1), Controller());
        Tick(0.3f);
        Tap("Engineering");
        ASSERT_TRUE(Controller().IsScannerCheckPending());
    };
    // Runs the enemy phase to the next roll; false if the assignment came back meanwhile.
    auto enemyPhaseStaysEnemy = [this] {
        bool stayed = true;
        RunUntil(
            [&] {
                if (Controller().Phase() == Phase::PlayerAssign ||
                    StateName() == "GameInteractionStateAssign") {
                    stayed = false;
                }
                return Controller().Phase() == Phase::PlayerRoll;
            },
            20.0f);
        return stayed;
    };

    changeDieTwo();
    ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 0.5f));
    ASSERT_TRUE(Controller().IsScannerCheckPending());
    Tap("InteractButton");
    EXPECT_EQ(Controller().Phase(), Phase::PlayerAssign) << "the end of the turn waits";
    ASSERT_TRUE(RunUntil([this] { return !Controller().IsScannerCheckPending(); }, 2.0f));
    EXPECT_EQ(Controller().Phase(), Phase::PlayerAssign);
    Tap("InteractButton");
    EXPECT_EQ(Controller().Phase(), Phase::Enemy);
    EXPECT_TRUE(enemyPhaseStaysEnemy());

    // A turn ended while the check still runs (the question's yes) drops that check.
    changeDieTwo();
    Controller().DiscardDice();
    EXPECT_FALSE(Controller().IsScannerCheckPending());
    EXPECT_TRUE(enemyPhaseStaysEnemy());
}

TEST_F(InteractionStateTest, CancelledChangeGivesTheCommanderBack) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:-"}));
    RollWith({Face::Commander, Face::Medical, Face::Medical, Face::Medical, Face::Medical,
              Face::Medical});
    OpenActions(1);
    Choose(1);
    Tap(SelectionPrompt::kButtonCancelName);
    Tick(0.3f);
    EXPECT_EQ(Die(1).GetState(), State::None);
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
    EXPECT_EQ(Find(SelectionPrompt::kNodeName), nullptr);
}

TEST_F(InteractionStateTest, CommanderRerollRollsTheFreeDiceAndEmptiesTheList) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:1"}));
    RollWith({Face::Commander, Face::Science, Face::Medical, Face::Medical, Face::Medical,
              Face::Medical});
    OpenActions(2);
    Choose(2);  // recharge is unavailable at full shields; stasis on the only ship
    ASSERT_EQ(Undo().LastActionsCount(), 1);
    engine().Root()->GetBehaviourInChildren<TutorialManager>()->QueueShipFaces(
        std::vector<Face>(4, Face::Tactical));
    OpenActions(1);
    Choose(2);
    ASSERT_TRUE(RunUntil(
        [this] { return Controller().Phase() == GameController::PhaseState::PlayerAssign; }));
    EXPECT_EQ(Die(1).GetState(), State::Used);
    EXPECT_EQ(Die(2).GetState(), State::Used);
    for (int i = 3; i <= 6; ++i) EXPECT_EQ(Die(i).GetFace(), Face::Tactical);
    EXPECT_EQ(Undo().LastActionsCount(), 0);
    EXPECT_EQ(Ship().GetAmount(Face::Commander), 1);
}

// --- A drawn threat's effect on the crew during the assignment ---------------------------------

// Three scanners in the roll draw `GetParam()`: the game goes on to the assignment while the
// card arrives, with a Tactical die first in the row and two Engineering dice on a full hull,
// so the Tactical die is the only one with something to do until the card's effect takes it.
class DrawnDuringAssignTest : public InteractionStateTest,
                              public testing::WithParamInterface<const char*> {};

TEST_P(DrawnDuringAssignTest, TheInteractButtonFollowsTheEffectOnTheCrew) {
    StartGame(List({"EnemyShipData:tid.enemy.corsair:4:1:-"}));
    ThreatsArea().SetDeckForTesting(List({GetParam()}));
    engine().Root()->GetBehaviourInChildren<TutorialManager>()->QueueShipFaces(
        {Face::Tactical, Face::Engineering, Face::Engineering, Face::Scanner, Face::Scanner,
         Face::Scanner});
    Tap("InteractButton");
    ASSERT_TRUE(RunUntil(
        [this] { return Controller().Phase() == GameController::PhaseState::PlayerAssign; }));
    InteractButton& button = *Controller().diceArea()->GetInteractButton();
    ASSERT_EQ(Die(1).GetState(), State::None) << "the effect came before the assignment";
    EXPECT_EQ(button.TextKey(), InteractButton::kTidDiscard);
    ASSERT_TRUE(RunUntil([this] { return Die(1).GetState() != State::None; }, 5.0f));
    EXPECT_EQ(button.TextKey(), InteractButton::kTidEndTurn);
    EXPECT_TRUE(button.IsPinging());
}

INSTANTIATE_TEST_SUITE_P(FriendlyFireAndDistracted, DrawnDuringAssignTest,
                         testing::Values("EnemyFriendlyFireData", "EnemyDistractedData"));

// A nebula that leaves puts the shields back online: the Science die can recharge them again.
TEST_F(InteractionStateTest, ANebulaShotDownGivesTheScienceDieItsRechargeBack) {
    StartGame(List({"EnemyShipNebulaData::2"}));
    ASSERT_FALSE(Bars().GetShieldsOnline());
    RollWith({Face::Tactical, Face::Science, Face::Engineering, Face::Engineering,
              Face::Engineering, Face::Engineering});
    Ship().OnDieUsed(Face::Tactical);  // die 1 deals 2
    InteractButton& button = *Controller().diceArea()->GetInteractButton();
    OpenActions(1);
    Tap("DieActionSelector01");  // the only target is hit at once
    ASSERT_TRUE(Threat(0).IsDefeated());
    EXPECT_EQ(button.TextKey(), InteractButton::kTidEndTurn);
    ASSERT_TRUE(RunUntil([this] { return ThreatsArea().BoardSize() == 0; }, 2.0f));
    EXPECT_TRUE(Bars().GetShieldsOnline());
    EXPECT_EQ(button.TextKey(), InteractButton::kTidDiscard);
}

// --- A threat drawn while a die aims --------------------------------------------------------

// Three scanners draw a threat in the middle of the assignment: the game starts with `board`
// and `drawn` as the deck's first card, and a roll gives dice 2 and 3 `face`. Then
// AimWhileScannersDraw: dice 5 and 6 are locked, the Commander (die 1) turns die 4 into the
// third scanner, and die 2 chooses action `row` as soon as the dice are free again, while the
// drawn card is still on its way; it returns once the card has appeared.
class DrawWhileAimingTest : public InteractionStateTest {
protected:
    void StartRolled(std::vector<std::string> board, const std::string& drawn, Face face) {
        StartGame(List(std::move(board)));
        ThreatsArea().SetDeckForTesting(List({drawn}));
        RollWith({Face::Commander, face, face, Face::Medical, Face::Medical, Face::Medical});
    }
    // The first half: the three scanners are returned and the card is on its way.
    void ThirdScannerDraws(int commander) {
        SetDie(5, Face::Scanner, State::Scanner);
        SetDie(6, Face::Scanner, State::Scanner);
        OpenActions(commander);
        Choose(1);
        Tap(DieName(4));
        Tick(0.3f);
        Tap("Scanner");
        ASSERT_TRUE(RunUntil([this] { return Die(4).GetState() == State::Used; }, 2.0f));
    }
    // The aiming die and the Commander may be others than dice 2 and 1.
    void AimWhileScannersDraw(int row, int aimer = 2, int commander = 1) {
        ThirdScannerDraws(commander);
        const size_t board = ThreatsArea().BoardSize();
        Tap(DieName(aimer));
        Tick(0.15f);
        Tap("DieActionSelector0" + std::to_string(row));
        ASSERT_NE(Prompt(), nullptr);
        ASSERT_EQ(ThreatsArea().BoardSize(), board) << "the card landed before the prompt";
        ASSERT_TRUE(RunUntil([this, board] { return ThreatsArea().BoardSize() > board; }, 3.0f));
        Tick(0.5f);
    }
};

TEST_F(DrawWhileAimingTest, ABlockerDrawnMeanwhileLeavesNoTargetThatLooksTappable) {
    // Cosmic Existentialism blocks Science: the beam's targets take no tap now, so none shows
    // as one; the prompt can still be cancelled.
    StartRolled({"EnemyShipData:tid.enemy.raiders:3:1:1", "EnemyShipData:tid.enemy.bomber:3:1:2"},
                "EnemyCosmicExistentialismData", Face::Science);
    AimWhileScannersDraw(2);
    EXPECT_EQ(StateName(), "GameInteractionStateStasisBeam");
    EXPECT_FALSE(CanTap("tid.enemy.raiders"));
    EXPECT_FALSE(CanTap("tid.enemy.bomber"));
    EXPECT_FALSE(CanTap("tid.enemy.cosmicexistentialism"));
    Tap(SelectionPrompt::kButtonCancelName);
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
    EXPECT_EQ(Die(2).GetState(), State::None);
    EXPECT_FALSE(Threat(0).IsInStasis());
}

TEST_F(DrawWhileAimingTest, AMissionDrawnMeanwhileIsTheTargetThatTakesTheTap) {
    // The blocker's own mission takes Science, the others' no longer do.
    StartRolled({"EnemyPandemicData", "EnemyTimeWarpData"}, "EnemyCosmicExistentialismData",
                Face::Science);
    AimWhileScannersDraw(3);
    EXPECT_EQ(StateName(), "GameInteractionStateAssignToMission");
    EXPECT_FALSE(CanTap("tid.enemy.pandemic"));
    EXPECT_FALSE(CanTap("tid.enemy.timewarp"));
    Tap("tid.enemy.cosmicexistentialism");
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
    EXPECT_TRUE(Threat(2).IsDefeated());
    EXPECT_FALSE(Threat(0).IsAssignedToMission(Die(2)));
}

TEST_F(DrawWhileAimingTest, AShipDrawnMeanwhileCanBeShotAndAShotDownOneCannot) {
    StartRolled({"EnemyShipData:tid.enemy.raiders:1:1:-", "EnemyShipData:tid.enemy.bomber:3:1:-"},
                "EnemyShipData:tid.enemy.drone:3:1:-", Face::Tactical);
    Ship().OnDieUsed(Face::Tactical);  // a first Tactical die this round: die 2 deals 2
    SetFocus(false);
    AimWhileScannersDraw(1);
    EnemyData& drone = Threat(2);
    Tap("tid.enemy.raiders");
    ASSERT_TRUE(Threat(0).IsDefeated());
    ASSERT_EQ(StateName(), "GameInteractionStateDamageEnemy");
    EXPECT_FALSE(CanTap("tid.enemy.raiders"));  // on its way out
    EXPECT_TRUE(CanTap("tid.enemy.bomber"));
    Tap("tid.enemy.drone");
    EXPECT_EQ(dynamic_cast<EnemyShipData&>(drone).Health(), 2);
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
}

// The drawn card's effect takes the aiming die itself (Friendly Fire sends the Tactical dice to
// the infirmary 2 s after it lands, Distracted takes the first die of the pool at once): the
// targeting ends as a cancel that leaves the die where the threat put it, and nothing of it is
// left to tap.
struct TakenWhileAiming {
    const char* drawn;
    std::vector<std::string> board;
    std::vector<Face> faces;  // of dice 1 to 4; 5 and 6 are the locked scanners
    struct {
        int commander;  // turns die 4 into the third scanner
        int aimer;
        int row;  // of the aimer's actions
    } dice;
    const char* state;
    State taken;
    friend void PrintTo(const TakenWhileAiming& c, std::ostream* os) {
        *os << c.drawn << " takes the die of " << c.state;
    }
};

class TakenWhileAimingTest : public DrawWhileAimingTest,
                             public testing::WithParamInterface<TakenWhileAiming> {};

TEST_P(TakenWhileAimingTest, TheTargetingEndsAndTheDieStaysTaken) {
    const TakenWhileAiming& c = GetParam();
    StartGame(List(c.board));
    ThreatsArea().SetDeckForTesting(List({c.drawn}));
    std::vector<Face> faces = c.faces;
    faces.insert(faces.end(), {Face::Medical, Face::Medical});
    RollWith(faces);
    AimWhileScannersDraw(c.dice.row, c.dice.aimer, c.dice.commander);
    const int aimer = c.dice.aimer;
    ASSERT_TRUE(RunUntil([&] { return Die(aimer).GetState() == c.taken; }, 3.0f));
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
    EXPECT_EQ(Prompt(), nullptr);
    EXPECT_EQ(OpenPopups(), std::vector<std::string>{});
    for (const std::unique_ptr<EnemyData>& enemy : ThreatsArea().Enemies()) {
        EXPECT_FALSE(CanTap(enemy->GetName())) << enemy->GetName();
    }
    Tick(1.0f);
    EXPECT_EQ(Die(aimer).GetState(), c.taken);
    EXPECT_EQ(Undo().LastActionsCount(), 0);
    EXPECT_FALSE(Threat(0).IsInStasis());
}

const std::vector<std::string> kTwoShips = {"EnemyShipData:tid.enemy.raiders:3:1:1",
                                            "EnemyShipData:tid.enemy.bomber:3:1:2"};
const std::vector<Face> kTacticalCrew = {Face::Commander, Face::Tactical, Face::Tactical,
                                         Face::Medical};

INSTANTIATE_TEST_SUITE_P(
    EveryTargeting, TakenWhileAimingTest,
    testing::Values(TakenWhileAiming{"EnemyFriendlyFireData",
                                     kTwoShips,
                                     kTacticalCrew,
                                     {1, 2, 1},
                                     "GameInteractionStateDamageEnemy",
                                     State::Infirmary},
                    TakenWhileAiming{"EnemyFriendlyFireData",
                                     {"EnemyInvadersData", "EnemyShipBoardingShipData"},
                                     kTacticalCrew,
                                     {1, 2, 2},
                                     "GameInteractionStateAssignToMission",
                                     State::Infirmary},
                    TakenWhileAiming{"EnemyDistractedData",
                                     kTwoShips,
                                     {Face::Science, Face::Commander, Face::Science, Face::Medical},
                                     {2, 1, 2},
                                     "GameInteractionStateStasisBeam",
                                     State::Distracted},
                    TakenWhileAiming{
                        "EnemyDistractedData",
                        kTwoShips,
                        {Face::Commander, Face::Commander, Face::Medical, Face::Medical},
                        {2, 1, 1},
                        "GameInteractionStateChangeDie",
                        State::Distracted}));

TEST_F(DrawWhileAimingTest, AShotFiredBeforeTheDieIsTakenStandsAndIsNotRecorded) {
    StartRolled({"EnemyShipData:tid.enemy.raiders:3:1:-", "EnemyShipData:tid.enemy.bomber:3:1:-"},
                "EnemyFriendlyFireData", Face::Tactical);
    Ship().OnDieUsed(Face::Tactical);  // die 2 deals 2
    SetFocus(false);
    AimWhileScannersDraw(1);
    Tap("tid.enemy.raiders");
    ASSERT_EQ(Health(0), 2);
    ASSERT_EQ(StateName(), "GameInteractionStateDamageEnemy");
    ASSERT_TRUE(RunUntil([this] { return Die(2).GetState() == State::Infirmary; }, 3.0f));
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
    EXPECT_FALSE(CanTap("tid.enemy.bomber"));
    Tick(1.0f);
    EXPECT_EQ(Health(0), 2);
    EXPECT_EQ(Health(1), 3);
    EXPECT_EQ(Stats().RoundDamageDealt, 1);
    EXPECT_EQ(Undo().LastActionsCount(), 0);
    EXPECT_EQ(Die(2).GetState(), State::Infirmary);
}

// A popup that offers a choice for the die the effect takes closes; the state goes on.
TEST_F(DrawWhileAimingTest, TheActionPopupOfATakenDieCloses) {
    StartRolled({"EnemyShipData:tid.enemy.raiders:3:1:-", "EnemyShipData:tid.enemy.bomber:3:1:-"},
                "EnemyFriendlyFireData", Face::Tactical);
    ThirdScannerDraws(1);
    OpenActions(2);
    ASSERT_EQ(OpenPopups().size(), 1u);
    ASSERT_TRUE(RunUntil([this] { return Die(2).GetState() == State::Infirmary; }, 5.0f));
    Tick(0.3f);
    EXPECT_EQ(OpenPopups(), std::vector<std::string>{});
    EXPECT_EQ(StateName(), "GameInteractionStateAssign");
    EXPECT_EQ(Die(2).GetState(), State::Infirmary);

    // Under a question the popup stays, but the answer no longer acts for the taken die.
    SetDie(3, Face::Tactical, State::None);
    OpenActions(3);
    Choose(3);  // discard, which asks first
    ASSERT_EQ(OpenPopups().size(), 2u);
    Controller().diceArea()->SetDiceWithFaceTo(Face::Tactical, State::Infirmary);
    Controller().OnThreatEffect();
    Tap("ButtonYes");
    Tick(0.3f);
    EXPECT_EQ(OpenPopups(), std::vector<std::string>{});
    EXPECT_EQ(Die(3).GetState(), State::Infirmary);
    EXPECT_EQ(Undo().LastActionsCount(), 0);
}

TEST_F(DrawWhileAimingTest, TheFaceSelectorForATakenDieClosesAndTheCommanderChoosesAgain) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:-"}));
    ThreatsArea().SetDeckForTesting(List({"EnemyFriendlyFireData"}));
    RollWith({Face::Commander, Face::Commander, Face::Tactical, Face::Medical, Face::Medical,
              Face::Medical});
    ThirdScannerDraws(1);
    OpenActions(2);
    Choose(1);
    Tap(DieName(3));
    Tick(0.3f);
    ASSERT_EQ(OpenPopups().size(), 1u);
    ASSERT_TRUE(RunUntil([this] { return Die(3).GetState() == State::Infirmary; }, 5.0f));
    Tick(0.3f);
    EXPECT_EQ(OpenPopups(), std::vector<std::string>{});
    EXPECT_EQ(StateName(), "GameInteractionStateChangeDie");
    Tap(SelectionPrompt::kButtonCancelName);
    EXPECT_EQ(Die(2).GetState(), State::None);
    EXPECT_EQ(Die(3).GetState(), State::Infirmary);
}

// An action taken while the card arrived cannot be undone once the card took its die: the undo
// would bring the die back from the infirmary.
TEST_F(DrawWhileAimingTest, AnActionWhoseDieWasTakenCannotBeUndone) {
    StartRolled({"EnemyShipData:tid.enemy.raiders:3:1:-", "EnemyShipData:tid.enemy.bomber:3:1:-"},
                "EnemyFriendlyFireData", Face::Tactical);
    ThirdScannerDraws(1);
    OpenActions(2);
    Choose(1);
    Tap("tid.enemy.raiders");
    ASSERT_EQ(Undo().LastActionsCount(), 1);
    ASSERT_TRUE(RunUntil([this] { return Die(2).GetState() == State::Infirmary; }, 5.0f));
    EXPECT_EQ(Undo().LastActionsCount(), 0);
    Undo().UndoLastAction();
    EXPECT_EQ(Die(2).GetState(), State::Infirmary);
    EXPECT_EQ(Health(0), 2);
}

}  // namespace
