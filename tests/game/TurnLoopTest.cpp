/*
 * Plays the turn loop from the roll to the next round and checks its timing, its ways to lose and
 * its button. A round runs from PlayerRoll through PlayerRolling, PlayerAssign and Enemy back to
 * PlayerRoll. Tests enter by tapping the button, by RollWith with chosen faces, or by calling the
 * controller directly, and then run frames until the phase or the board changes. Faces are set at
 * once when a roll starts, while pictures, scanner locks, drawn threats and the next phase come
 * later, so many checks depend on when they are made.
 */
#include <algorithm>
#include <map>

#include "game/GameSceneHarness.h"
#include "game/actions/UndoManager.h"
#include "services/SceneNames.h"
#include "services/Services.h"
#include "ui/PopupController.h"

namespace {

using Face = ShipDie::Face;
using State = ShipDie::State;
using Phase = GameController::PhaseState;

class TurnLoopTest : public GameSceneHarness {
protected:
    // An event measured from the tap's frame happened at `expected` seconds: in the first
    // frame that ends at or after that moment.
    static void ExpectAt(float measured, float expected) {
        // The thousandth of a second on both sides absorbs rounding from adding up many frame
        // times. With an expected 0.82, times from 0.819 up to one frame after 0.821 pass.
        EXPECT_GE(measured, expected - 1e-3f);
        EXPECT_LT(measured, expected + kStep + 1e-3f);
    }
};

// The example of the rules: six dice rolled, dice 2 and 5 show Scanner.
TEST_F(TurnLoopTest, RollShowsFacesInTurnThenLocksScannersAndStartsTheAssignment) {
    StartGame();
    // One face per die, in row order, so dice 2 and 5 get Scanner.
    QueueFaces({Face::Tactical, Face::Scanner, Face::Medical, Face::Engineering, Face::Scanner,
                Face::Science});
    TakeSounds();
    Tap("InteractButton");
    // The model has the new faces at once; the dice wait for their lock.
    EXPECT_EQ(Controller().Phase(), Phase::PlayerRolling);
    // No die can be chosen until the scanner check is over.
    EXPECT_EQ(Controller().GetInteractionState()->Name(), "GameInteractionStateNone");
    EXPECT_EQ(Die(2).GetFace(), Face::Scanner);
    EXPECT_EQ(Die(2).GetState(), State::None);

    std::map<std::string, float> seen;
    auto note = [&](const std::string& event, bool happened, float t) {
        // Keeps the first moment of an event; later frames in which it still holds change nothing.
        if (happened && !seen.count(event)) seen[event] = t;
    };
    // The loop looks before it ticks, so whatever is already true when Tap returns is noted at one
    // frame.
    float t = kStep;
    while (t < 2.0f) {
        for (int i = 1; i <= 6; ++i) {
            Node* picture = Die(i).FacePicture();
            note("face" + std::to_string(i),
                 picture && picture->graphic->image == Die(i).GetFaceImage(), t);
        }
        note("lock2", Die(2).GetState() == State::Scanner, t);
        note("lock5", Die(5).GetState() == State::Scanner, t);
        note("assign", Controller().Phase() == Phase::PlayerAssign, t);
        engine().Tick(kStep);
        t += kStep;
    }
    // The pictures turn 0.07 s apart: die 1 at 0, die 2 at 0.07 and die 6 at 0.35.
    for (int i = 1; i <= 6; ++i) ExpectAt(seen["face" + std::to_string(i)], 0.07f * (i - 1));
    // The second lock follows 0.2 s after the first, and the assignment 0.44 s after that. An
    // event that never came reads as 0 from the map and fails here.
    ExpectAt(seen["lock2"], 0.82f);
    ExpectAt(seen["lock5"], 1.02f);
    ExpectAt(seen["assign"], 1.46f);
    EXPECT_EQ(Threats().BoardSize(), 2u);  // two scanners draw nothing
    // One sound for the whole roll, then one for each lock.
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"DiceRoll", "Scanner", "Scanner"}));
    EXPECT_EQ(Controller().GetInteractionState()->Name(), "GameInteractionStateAssign");
    EXPECT_FALSE(Die(2).IsInteractable());
    EXPECT_TRUE(Die(1).IsInteractable());
}

TEST_F(TurnLoopTest, TheCheckStartsAfterItsWaitWhenNothingRolls) {
    StartGame();
    for (int i = 1; i <= 6; ++i) SetDie(i, Face::None, State::Infirmary);
    // Overrides the loop for die 6, so no die is left that could roll.
    SetDie(6, Face::Tactical, State::Mission);
    Tap("InteractButton");
    // The phase still passes through the scanner check and is not skipped for want of rolling
    // dice.
    ExpectAt(SecondsUntil([this] { return Controller().Phase() == Phase::PlayerAssign; }), 0.64f);
    EXPECT_FALSE(Controller().IsGameEnded());  // five in the infirmary and one on a mission
}

TEST_F(TurnLoopTest, ThreeScannersDrawAThreatAndReturnTheirDice) {
    StartGame();
    // Two scanners still locked from an earlier round and a new one.
    SetDie(1, Face::Scanner, State::Scanner);
    SetDie(2, Face::Scanner, State::Scanner);
    // The faces go to dice 3 to 6, the ones that are free. Die 3 becomes the third scanner.
    RollWith({Face::Scanner, Face::Tactical, Face::Tactical, Face::Tactical});
    // Old and new scanners are spent alike: all three lose their face and count as Used.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(Die(i).GetState(), State::Used) << i;
        EXPECT_EQ(Die(i).GetFace(), Face::None) << i;
    }
    EXPECT_EQ(Die(4).GetState(), State::None);
    EXPECT_EQ(Die(4).GetFace(), Face::Tactical);
    // The board starts with two threats, and the three scanners add one. The new threat arrives
    // some time after the roll, hence the wait.
    EXPECT_TRUE(RunUntil([this] { return Threats().BoardSize() == 3; }, 5.0f));
    // The draw is not an action that the player can take back.
    EXPECT_EQ(Controller().GetUndoManager().CanUndoLastAction(),
              UndoManager::CantUndoReason::NothingToUndo);
}

TEST_F(TurnLoopTest, SixScannersDrawTwoThreatsAndTheTurnEndsWithoutAQuestion) {
    StartGame();
    RollWith(std::vector<Face>(6, Face::Scanner));
    // Six scanners are two sets of three, so the board grows from 2 to 4.
    EXPECT_TRUE(RunUntil([this] { return Threats().BoardSize() == 4; }, 5.0f));
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(Die(i).GetState(), State::Used) << i;
        EXPECT_EQ(Die(i).GetFace(), Face::None) << i;
    }
    // With every die spent there is nothing to lose by ending the turn, so the button offers that
    // and pings.
    EXPECT_EQ(Interact().TextKey(), "tid.interact.endturn");
    EXPECT_TRUE(Interact().IsPinging());
    EXPECT_EQ(Interact().Button()->graphic->color, Color::FromHex(0x4FC3F7));
    Tap("InteractButton");
    EXPECT_EQ(Controller().Phase(), Phase::Enemy);
    // The tap went straight to the enemy phase without the yes or no question.
    EXPECT_TRUE(Services::Of(engine()).popupController->OpenPopupNames().empty());
}

TEST_F(TurnLoopTest, BlockedCrewLosesAfterTheScannerCheck) {
    struct Case {
        std::vector<State> before;  // dice 1 to 6 before the roll
        std::vector<Face> faces;    // faces of the dice that roll
        bool lost;
    };
    // Four dice in the infirmary and two locked scanners block all six and lose. One Tactical
    // instead of a scanner keeps the game going, and so does a die on a mission, even with nobody
    // else free.
    const std::vector<Case> cases = {
        {{State::Infirmary, State::Infirmary, State::Infirmary, State::Infirmary, State::None,
          State::None},
         {Face::Scanner, Face::Scanner},
         true},
        {{State::Infirmary, State::Infirmary, State::Infirmary, State::Infirmary, State::None,
          State::None},
         {Face::Scanner, Face::Tactical},
         false},
        {{State::Infirmary, State::Infirmary, State::Infirmary, State::Infirmary, State::Infirmary,
          State::Mission},
         {},
         false},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        // The old game draws from the device's generator, so it is dropped before the device is
        // replaced. Each case then starts from a new game.
        runtime.reset();
        device = std::make_unique<TestPlatform>();
        StartGame();
        for (int i = 1; i <= 6; ++i) {
            State s = cases[c].before[static_cast<size_t>(i - 1)];
            // A die on a mission has a face; the dice in other states start without one.
            SetDie(i, s == State::Mission ? Face::Tactical : Face::None, s);
        }
        RollWith(cases[c].faces);
        EXPECT_EQ(Controller().IsGameEnded(), cases[c].lost) << "case " << c;
        // A lost game stops in PlayerRolling and never reaches the assignment.
        EXPECT_EQ(Controller().Phase(), cases[c].lost ? Phase::PlayerRolling : Phase::PlayerAssign)
            << "case " << c;
    }
}

TEST_F(TurnLoopTest, AThreatSendingTheLastFreeDieAwayLosesAtOnce) {
    StartGame();
    for (int i = 1; i <= 4; ++i) SetDie(i, Face::None, State::Infirmary);
    SetDie(5, Face::Scanner, State::Scanner);
    // A Used die is still in the pool, and here it is the last one that can be sent away.
    SetDie(6, Face::Tactical, State::Used);
    Controller().SetReadyUnitTo(State::Infirmary);
    EXPECT_EQ(Die(6).GetState(), State::Infirmary);
    // No frame runs in between: the loss is found within the call itself.
    EXPECT_TRUE(Controller().IsGameEnded());
    EXPECT_FALSE(Controller().IsVictory());

    // After the end, hits count for nothing.
    int32_t taken = Stats().DamageTaken;
    int32_t hull = ShipBars().HpHull();
    Controller().DamagePlayer(3, true);
    EXPECT_EQ(Stats().DamageTaken, taken);
    EXPECT_EQ(ShipBars().HpHull(), hull);
}

TEST_F(TurnLoopTest, HitsCountInFullAndTheHullAtZeroLoses) {
    StartGame();
    Controller().DamagePlayer(3, false);
    EXPECT_EQ(Stats().DamageTaken, 3);
    EXPECT_EQ(Stats().RoundDamageTaken, 3);
    // The shield takes the hit first: 3 of its 4 points are gone.
    EXPECT_EQ(ShipBars().HpShield(), 1);
    EXPECT_FALSE(Controller().IsGameEnded());
    // The 9 takes the last shield point and all 8 hull points.
    Controller().DamagePlayer(9, false);
    EXPECT_EQ(ShipBars().HpHull(), 0);
    EXPECT_TRUE(Controller().IsGameEnded());
    // 3 and 9 make 12: points taken by the shield count like those taken by the hull.
    EXPECT_EQ(Stats().DamageTaken, 12);
}

TEST_F(TurnLoopTest, EndingTheTurnAsksOnlyWhileADieCouldStillAct) {
    StartGame();
    RollWith({Face::Tactical, Face::Tactical, Face::Tactical, Face::Tactical, Face::Tactical,
              Face::Tactical});
    // A Tactical die can shoot the ships on the board.
    EXPECT_EQ(Interact().TextKey(), "tid.interact.discard");
    EXPECT_FALSE(Interact().IsPinging());
    EXPECT_EQ(Interact().Button()->graphic->color, Color::FromHex(0x5B6878));
    Tap("InteractButton");
    EXPECT_EQ(Services::Of(engine()).popupController->OpenPopupNames(),
              (std::vector<std::string>{"YesNo"}));
    // Opening the question leaves the phase alone; the turn ends with the answer.
    EXPECT_EQ(Controller().Phase(), Phase::PlayerAssign);
    // Gives the popup time to open before its button is tapped.
    Tick(0.5f);
    Tap("ButtonYes");
    EXPECT_EQ(Controller().Phase(), Phase::Enemy);
    // Ending the turn spends the dice that were never assigned.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(Die(i).GetState(), State::Used) << i;
}

TEST_F(TurnLoopTest, TheEndTurnButtonPingsAgainAndAgain) {
    // With no threats, nobody in the infirmary and no locked scanner, Medical dice have nothing to
    // do, so the button ends the turn.
    StartGame(0);
    RollWith(std::vector<Face>(6, Face::Medical));
    ASSERT_EQ(Interact().TextKey(), "tid.interact.endturn");
    // The lookup includes inactive nodes, and the same node is read through all pings and after
    // they stop.
    Node& ping = *Interact().GetNode().FindIncludingInactive("InteractButtonPing");
    EXPECT_TRUE(ping.ActiveSelf());
    EXPECT_LT(ping.scale.x, 1.1f);
    Tick(0.62f);  // one ping: grown to 1.5 and faded out
    EXPECT_FLOAT_EQ(ping.scale.x, 1.5f);
    EXPECT_FLOAT_EQ(ping.opacity, 0.0f);
    Tick(0.8f);  // the next one has started
    EXPECT_LT(ping.scale.x, 1.5f);
    EXPECT_GT(ping.opacity, 0.0f);
    // A die that can act again turns the button back to discard and stops the ping.
    ShipBars().SetHullForTesting(5);
    SetDie(1, Face::Engineering, State::None);
    Controller().UpdateInteractButton();
    EXPECT_EQ(Interact().TextKey(), "tid.interact.discard");
    EXPECT_FALSE(ping.ActiveSelf());
}

TEST_F(TurnLoopTest, NothingToFightAndAWholeShipNeverAsks) {
    StartGame(0);  // no threat at all
    RollWith({Face::Tactical, Face::Science, Face::Engineering, Face::Medical, Face::Commander,
              Face::Tactical});
    // All six dice are free, but none has a use, and that is what decides between ending the turn
    // and discarding.
    EXPECT_EQ(Interact().TextKey(), "tid.interact.endturn");
    Tap("InteractButton");
    EXPECT_EQ(Controller().Phase(), Phase::Enemy);
}

TEST_F(TurnLoopTest, TheNextRoundGathersTheCrewAndStartsTheCountsAgain) {
    StartGame();
    ShipBars().SetHullForTesting(3);
    RollWith({Face::Engineering, Face::Engineering, Face::Engineering, Face::Tactical,
              Face::Tactical, Face::Tactical});
    for (int i = 1; i <= 2; ++i) {
        // RepairHull is called directly here, so the test marks the die as Used itself.
        Die(i).SetState(State::Used);
        Controller().RepairHull(Die(i));
    }
    EXPECT_EQ(ShipBars().HpHull(), 6);  // 1 for the first Engineering die, 2 for the second
    EXPECT_EQ(Controller().shipArea()->GetAmount(Face::Engineering), 2);
    EXPECT_EQ(Stats().RoundHullRepaired, 3);
    // Gathering at the start of a round must leave this die in the infirmary.
    SetDie(5, Face::Tactical, State::Infirmary);
    // Calls the controller instead of tapping, so no question has to be answered.
    Controller().DiscardDice();
    ASSERT_TRUE(RunUntil([this] { return Controller().Phase() == Phase::PlayerRoll; }, 20.0f));

    EXPECT_EQ(Threats().Round(), 2);
    EXPECT_EQ(Controller().shipArea()->GetAmount(Face::Engineering), 0);
    // The count for the round starts again at 0, while the total below keeps its 3.
    EXPECT_EQ(Stats().RoundHullRepaired, 0);
    EXPECT_EQ(Stats().HullRepaired, 3);
    EXPECT_EQ(Interact().TextKey(), "tid.interact.roll");
    Tick(0.5f);  // the faces' pictures change after their fade
    for (int i = 1; i <= 6; ++i) {
        State expected = i == 5 ? State::Infirmary : State::None;
        EXPECT_EQ(Die(i).GetState(), expected) << i;
        EXPECT_EQ(Die(i).GetFace(), Face::None) << i;
        // A gathered die shows the plain side of a die that has no face until it is rolled.
        ASSERT_NE(Die(i).FacePicture(), nullptr) << i;
        EXPECT_EQ(Die(i).FacePicture()->graphic->image, "DieFaces/Background") << i;
    }
    // The next Engineering die is the first of its round again and repairs 1, not 2.
    EXPECT_EQ(Controller().shipArea()->GetAmountToRepair(), 1);
}

// The button does nothing while the dice roll, from the roll button or the Commander's
// re-roll, so it looks out of use then and takes neither a tap nor the key.
TEST_F(TurnLoopTest, TheRollButtonIsOutOfUseWhileTheDiceRoll) {
    StartGame();
    // Taken while the button is usable, as the colour that the dimmed label is compared with.
    const Color rollLabel = Find("InteractButtonText")->graphic->color;
    // The order matters: the re-roll needs the free Tactical dice and the assignment phase that
    // the first pass leaves behind.
    for (bool reroll : {false, true}) {
        SCOPED_TRACE(reroll ? "re-roll" : "roll");
        QueueFaces({Face::Tactical, Face::Tactical, Face::Tactical, Face::Tactical, Face::Tactical,
                    Face::Tactical});
        if (reroll) {
            Controller().RollDice();
        } else {
            Tap("InteractButton");
        }
        ASSERT_EQ(Controller().Phase(), Phase::PlayerRolling);
        // The button takes on its new look in the next frame.
        Tick(kStep);
        EXPECT_FALSE(Interact().IsUsable());
        EXPECT_FALSE(CanTap("InteractButton"));
        // During a re-roll the text goes back from discard to roll.
        EXPECT_EQ(Interact().TextKey(), "tid.interact.roll");
        EXPECT_NE(Find("InteractButtonText")->graphic->color, rollLabel) << "dimmed";
        // The key takes another way in than a tap, so it is tried separately.
        InputEvent key{InputEvent::Kind::Shortcut, {}};
        key.shortcut = InputEvent::Shortcut::Interact;
        engine().QueueInput(key);
        Tick(kStep);
        // The key was taken in by the frame above and changed nothing.
        EXPECT_EQ(Controller().Phase(), Phase::PlayerRolling);
        ASSERT_TRUE(RunUntil([this] { return Controller().Phase() == Phase::PlayerAssign; }, 5.0f));
        EXPECT_TRUE(Interact().IsUsable());
        EXPECT_TRUE(CanTap("InteractButton"));
        EXPECT_EQ(Interact().TextKey(), "tid.interact.discard");
    }
}

TEST_F(TurnLoopTest, ARollDrawsOneNumberPerRollingDieInRowOrder) {
    StartGame();
    SetDie(3, Face::None, State::Infirmary);
    // A copy made before the tap. It replays the game's draws without using up any of them.
    SeededRandom copy = device->random;
    Tap("InteractButton");
    // Die 3 is left out because it does not roll and so must not use up a number.
    for (int i : {1, 2, 4, 5, 6}) {
        EXPECT_EQ(static_cast<int32_t>(Die(i).GetFace()), copy.Range(0, 6)) << i;
    }
    EXPECT_EQ(Die(3).GetFace(), Face::None);
    // Equal states show that the roll drew five numbers and no more.
    EXPECT_EQ(device->random.GetState(), copy.GetState());
}

TEST_F(TurnLoopTest, GameDurationCountsEveryFrame) {
    StartGame();
    float before = Stats().GameDuration;
    Tick(1.0f);
    // A difference, because the frames run by StartGame have already been counted.
    EXPECT_NEAR(Stats().GameDuration - before, 1.0f, 1e-3f);
    EXPECT_TRUE(Stats().GameDurationCounted);
}

TEST_F(TurnLoopTest, TheRollButtonAppearsAfterTheFirstThreatsAndGrows) {
    // Loads the scene without StartGame, so the time before the button appears can be watched.
    LoadScene(SceneNames::kGamePhone);
    Tick(0.1f);
    EXPECT_FALSE(CanTap("InteractButton"));
    // The phase is PlayerRoll before a roll is possible, so a test that wants to tap waits for the
    // button, not for the phase.
    EXPECT_EQ(Controller().Phase(), Phase::PlayerRoll);
    ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));
    EXPECT_EQ(Threats().BoardSize(), 2u);
    // The button can already be tapped while it is still growing and fading in.
    EXPECT_LT(Interact().GetNode().scale.x, 1.0f);
    EXPECT_LT(Interact().GetNode().opacity, 1.0f);
    Tick(0.7f);
    EXPECT_FLOAT_EQ(Interact().GetNode().scale.x, 1.0f);
    EXPECT_FLOAT_EQ(Interact().GetNode().opacity, 1.0f);
    EXPECT_EQ(Interact().TextKey(), "tid.interact.roll");
}

TEST_F(TurnLoopTest, TheBackKeyOpensThePauseMenuClosesPopupsAndLeavesAfterTheEnd) {
    bool menuLoaded = false;
    // Stands in for the real menu and records that it was loaded. It refers to a local variable,
    // so it must not be run after this test.
    engine().RegisterScene(SceneNames::kMenu, [&menuLoaded](Engine&) {
        menuLoaded = true;
        return std::make_unique<Node>("Menu");
    });
    StartGame();
    PopupController& popups = *Services::Of(engine()).popupController;
    Back();
    EXPECT_EQ(popups.OpenPopupNames(), (std::vector<std::string>{"BackButton"}));
    popups.ClosePopup();
    // Lets the first popup finish closing before the next one opens.
    Tick(0.5f);
    // With a popup open the back key closes the top one.
    Controller().ShowYesNoPopup("Sure?", [] {});
    Tick(0.5f);
    // The same key that opened the pause menu now closes the question and opens nothing in its
    // place.
    Back();
    EXPECT_TRUE(popups.OpenPopupNames().empty());
    EXPECT_FALSE(menuLoaded);

    // The damage is far more than the ship can take and ends the game.
    Controller().DamagePlayer(20, true);
    ASSERT_TRUE(Controller().IsGameEnded());
    Back();
    // The menu is looked for one frame after the key, not straight after it.
    Tick(kStep);
    EXPECT_TRUE(menuLoaded);
}

}  // namespace
