/*
 * Checks a single die and the row of dice inside a started game. Tests put a die into a state with
 * SetDie, fix coming rolls with QueueFaces, act, and then let time pass with Tick. A die's face
 * changes as soon as it rolls, while its picture, its colours and a scanner's lock follow later,
 * so the order of reading and ticking matters. The last tests cover how the dice area picks dice,
 * opens drop zones and shows the threat die.
 */
#include "game/Die6Face.h"
#include "game/GameSceneHarness.h"

namespace {

using Face = ShipDie::Face;
using State = ShipDie::State;

class ShipDieTest : public GameSceneHarness {
protected:
    void SetUp() override { StartGame(); }
};

TEST_F(ShipDieTest, OnlyAFreeDieRolls) {
    // These are the states other than None, the one state in which a die may roll.
    for (State state :
         {State::Used, State::Infirmary, State::Scanner, State::Mission, State::Distracted}) {
        SetDie(1, Face::Medical, state);
        // Read back rather than taken to be Medical, since entering some states clears the face.
        Face before = Die(1).GetFace();
        EXPECT_FALSE(Die(1).Roll(0.0f)) << ShipDie::StateName(state);
        EXPECT_EQ(Die(1).GetFace(), before) << ShipDie::StateName(state);
    }
}

TEST_F(ShipDieTest, TheFaceChangesAtOnceAndThePictureAfterTheDelay) {
    QueueFaces({Face::Science});
    ASSERT_TRUE(Die(1).Roll(0.3f));
    EXPECT_EQ(Die(1).GetFace(), Face::Science);
    // 0.25 s is short of the 0.3 s delay; the further 0.1 s makes 0.35 s and passes it.
    Tick(0.25f);
    EXPECT_NE(Die(1).FacePicture()->graphic->image, "DieFaces/Science");
    Tick(0.1f);
    EXPECT_EQ(Die(1).FacePicture()->graphic->image, "DieFaces/Science");
}

TEST_F(ShipDieTest, OnlyAFreeScannerLocks) {
    // Three dice, one condition each: a scanner that is already locked, a free die with another
    // face, and a free scanner. The last one alone may start a lock.
    SetDie(1, Face::Scanner, State::Scanner);
    EXPECT_FALSE(Die(1).CheckScanner(0.0f));
    SetDie(2, Face::Tactical, State::None);
    EXPECT_FALSE(Die(2).CheckScanner(0.0f));
    SetDie(3, Face::Scanner, State::None);
    TakeSounds();
    EXPECT_TRUE(Die(3).CheckScanner(0.2f));
    // A true result means that the lock is on its way; the state changes when the 0.2 s are over.
    EXPECT_EQ(Die(3).GetState(), State::None);
    Tick(0.25f);
    EXPECT_EQ(Die(3).GetState(), State::Scanner);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"Scanner"});
}

TEST_F(ShipDieTest, ADieThatChangesWhileItsLockWaitsIsNotLocked) {
    SetDie(1, Face::Scanner, State::None);
    // Both locks are due after 0.4 s. Die 1 then has the wrong face and die 2 the wrong state, so
    // the lock has to test both again when it comes due.
    ASSERT_TRUE(Die(1).CheckScanner(0.4f));
    QueueFaces({Face::Tactical});
    ASSERT_TRUE(Die(1).Roll(0.0f));  // a re-roll before the lock
    SetDie(2, Face::Scanner, State::None);
    ASSERT_TRUE(Die(2).CheckScanner(0.4f));
    Die(2).SetState(State::Used);  // used before the lock
    TakeSounds();
    // Passes the due time of both locks, so a late change would be seen.
    Tick(0.5f);
    EXPECT_EQ(Die(1).GetState(), State::None);
    EXPECT_EQ(Die(1).GetFace(), Face::Tactical);
    EXPECT_EQ(Die(2).GetState(), State::Used);
    EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(ShipDieTest, MovesBetweenStatesKeepOrClearTheFace) {
    struct Case {
        Face face;
        State from;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*move)(ShipDie&);
        Face faceAfter;
        State stateAfter;
    };
    // SetReturn makes a die Used and clears a scanner's face, but a die back from a mission keeps
    // its face. Going to the infirmary or being distracted clears the face. Gather frees dice that
    // are Used or None and leaves the four other states as they are.
    const Case cases[] = {
        {Face::Scanner, State::Scanner, [](ShipDie& d) { d.SetReturn(); }, Face::None, State::Used},
        {Face::Tactical, State::Mission, [](ShipDie& d) { d.SetReturn(); }, Face::Tactical,
         State::Used},
        {Face::Tactical, State::None, [](ShipDie& d) { d.SetState(State::Infirmary); }, Face::None,
         State::Infirmary},
        {Face::Medical, State::Used, [](ShipDie& d) { d.SetState(State::Distracted); }, Face::None,
         State::Distracted},
        {Face::Medical, State::Used, [](ShipDie& d) { d.Gather(); }, Face::None, State::None},
        {Face::Medical, State::None, [](ShipDie& d) { d.Gather(); }, Face::None, State::None},
        {Face::Scanner, State::Scanner, [](ShipDie& d) { d.Gather(); }, Face::Scanner,
         State::Scanner},
        {Face::Tactical, State::Mission, [](ShipDie& d) { d.Gather(); }, Face::Tactical,
         State::Mission},
        {Face::None, State::Infirmary, [](ShipDie& d) { d.Gather(); }, Face::None,
         State::Infirmary},
        {Face::None, State::Distracted, [](ShipDie& d) { d.Gather(); }, Face::None,
         State::Distracted},
    };
    // Counts the rows from 0, so a failure message names the row of the table.
    int n = 0;
    for (const Case& c : cases) {
        SetDie(1, c.face, c.from);
        c.move(Die(1));
        EXPECT_EQ(Die(1).GetFace(), c.faceAfter) << "case " << n;
        EXPECT_EQ(Die(1).GetState(), c.stateAfter) << "case " << n;
        ++n;
    }
}

TEST_F(ShipDieTest, TheInfirmaryAndADistractionPlayTheirSound) {
    TakeSounds();
    Die(1).SetState(State::Infirmary);
    Die(2).SetState(State::Distracted);
    Die(3).SetState(State::Used);
    // A distraction plays the same sound as the infirmary, and using a die plays none.
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Infirmary", "Infirmary"}));
}

TEST_F(ShipDieTest, TheLookFollowsTheState) {
    struct Case {
        State state;
        Color base;
        float topOpacity;
        float height;  // of the top plate and the face picture; negative is raised
        Color face;
    };
    const Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    const Color white{1, 1, 1, 1};
    // A free die alone has a visible, raised top plate. A used die alone has a grey face, which
    // tells it from a locked scanner or a mission die with the same base colour.
    const Case cases[] = {
        {State::None, Color::FromRgba8(84, 94, 101), 1.0f, -4.0f, white},
        {State::Used, Color::FromRgba8(23, 32, 46), 0.0f, 4.0f, grey},
        {State::Infirmary, Color::FromRgba8(127, 0, 0), 0.0f, 4.0f, white},
        {State::Scanner, Color::FromRgba8(23, 32, 46), 0.0f, 4.0f, white},
        {State::Mission, Color::FromRgba8(23, 32, 46), 0.0f, 4.0f, white},
        {State::Distracted, Color::FromRgba8(127, 127, 0), 0.0f, 4.0f, white},
    };
    Node& die = Die(1).GetNode();
    for (const Case& c : cases) {
        SetDie(1, Face::Tactical, c.state);
        // The look moves to its new values over time, so it is compared after the change has
        // settled.
        Tick(0.3f);
        const char* name = ShipDie::StateName(c.state);
        EXPECT_EQ(die.Find("DieBase")->graphic->color, c.base) << name;
        EXPECT_FLOAT_EQ(die.Find("DieTop")->opacity, c.topOpacity) << name;
        EXPECT_FLOAT_EQ(die.FindIncludingInactive("DieTop")->rect.anchoredPosition.y, c.height)
            << name;
        EXPECT_FLOAT_EQ(die.Find("ImagePosition")->rect.anchoredPosition.y, c.height) << name;
        EXPECT_EQ(Die(1).FacePicture()->graphic->color, c.face) << name;
        // Compared with the die's own answer, not with a fixed Tactical image, because the state
        // may have cleared the face.
        EXPECT_EQ(Die(1).FacePicture()->graphic->image, Die(1).GetFaceImage()) << name;
    }
}

TEST_F(ShipDieTest, AChangedFaceFadesTheOldPictureOut) {
    SetDie(1, Face::Tactical, State::None);
    Tick(0.3f);
    // Kept for comparing addresses; the node is not read again after the face has changed.
    Node* old = Die(1).FacePicture();
    Die(1).SetFace(Face::Medical);
    // A single frame creates the new picture but leaves its fade unfinished.
    Tick(kStep);
    Node* fresh = Die(1).FacePicture();
    ASSERT_NE(fresh, old);
    EXPECT_LT(fresh->opacity, 1.0f);
    Tick(0.3f);
    EXPECT_FLOAT_EQ(fresh->opacity, 1.0f);
    // The old picture is removed once the fade is over and does not pile up under the new one.
    EXPECT_EQ(Die(1).GetNode().Find("ImagePosition")->Children().size(), 1u);
}

TEST_F(ShipDieTest, ADieIsOnlyTappableWhenItsStateAllows) {
    // Before the roll only dice on missions can be tapped.
    SetDie(1, Face::Tactical, State::Mission);
    EXPECT_TRUE(Die(1).IsInteractable());
    EXPECT_FALSE(Die(2).IsInteractable());
    EXPECT_TRUE(CanTap("ShipDie01"));
    EXPECT_FALSE(CanTap("ShipDie02"));
}

TEST_F(ShipDieTest, NoDieIsTappableWhileThreeScannersAreBeingResolved) {
    RollWith({Face::Tactical, Face::Tactical, Face::Tactical, Face::Tactical, Face::Tactical,
              Face::Tactical});
    EXPECT_TRUE(Die(4).IsInteractable());
    // Writing the field skips Roll and the scanner locks, so the three dice are free scanners, and
    // tappability has to be worked out again by hand.
    for (int i = 1; i <= 3; ++i) Die(i).face = Face::Scanner;
    Controller().UpdateDiceInteractability();
    EXPECT_TRUE(Controller().IsResolvingScanners());
    // Dice 4 to 6 still show Tactical, yet they are blocked as well.
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(Die(i).IsInteractable()) << i;
}

TEST_F(ShipDieTest, TheAreaPicksDiceByStateAndFace) {
    SetDie(1, Face::None, State::Infirmary);
    SetDie(2, Face::Scanner, State::Scanner);
    SetDie(3, Face::Tactical, State::Used);
    SetDie(4, Face::Tactical, State::Mission);
    SetDie(5, Face::Tactical, State::None);
    // The pool is made of dice that are free or Used, taken in row order. Dice 1 and 2 are passed
    // over, so die 3 is taken before the free die 5.
    Dice().SetReadyUnitTo(State::Distracted);
    EXPECT_EQ(Die(3).GetState(), State::Distracted);  // the first in the pool, used or not
    SetDie(3, Face::Tactical, State::Used);
    // Dice 3, 4 and 5 show Tactical, but die 4 is away on its mission and stays there.
    Dice().SetDiceWithFaceTo(Face::Tactical, State::Infirmary);
    EXPECT_EQ(Die(3).GetState(), State::Infirmary);
    EXPECT_EQ(Die(4).GetState(), State::Mission);
    EXPECT_EQ(Die(5).GetState(), State::Infirmary);
    // Dice 1, 3 and 5. The one unassigned die below is die 6, which has been free since the start.
    EXPECT_EQ(Dice().GetDiceInState(State::Infirmary), 3);
    EXPECT_EQ(Dice().GetUnassignedDice(), 1);
    Dice().ReturnAllUnitsInState(State::Infirmary);
    // The three dice come back as Used, not free.
    EXPECT_EQ(Dice().GetDiceInState(State::Used), 3);

    // With nobody in the pool nothing changes.
    for (int i = 1; i <= 6; ++i) SetDie(i, Face::None, State::Infirmary);
    // Five dice in the infirmary and one locked scanner leave the pool empty.
    SetDie(6, Face::Scanner, State::Scanner);
    Dice().SetReadyUnitTo(State::Distracted);
    EXPECT_EQ(Dice().GetDiceInState(State::Distracted), 0);
}

TEST_F(ShipDieTest, AMedicalDragOpensOnlyTheMatchingZones) {
    SetDie(1, Face::Medical, State::None);
    SetDie(2, Face::Scanner, State::Scanner);
    SetDie(3, Face::None, State::Infirmary);
    SetDie(4, Face::Tactical, State::None);
    Dice().OnDieDragBegan(Die(1));
    Node& d2 = Die(2).GetNode();
    Node& d3 = Die(3).GetNode();
    Node& d4 = Die(4).GetNode();
    // Closed zones are inactive nodes, so the lookup has to include those.
    EXPECT_TRUE(d2.FindIncludingInactive("DropZoneScanner")->ActiveSelf());
    EXPECT_FALSE(d2.FindIncludingInactive("DropZoneInfirmary")->ActiveSelf());
    EXPECT_TRUE(d3.FindIncludingInactive("DropZoneInfirmary")->ActiveSelf());
    EXPECT_FALSE(d3.FindIncludingInactive("DropZoneScanner")->ActiveSelf());
    EXPECT_FALSE(d4.FindIncludingInactive("DropZoneCommander")->ActiveSelf());
    Dice().OnDieDragEnded(Die(1));
    EXPECT_FALSE(d2.FindIncludingInactive("DropZoneScanner")->ActiveSelf());
    EXPECT_FALSE(d3.FindIncludingInactive("DropZoneInfirmary")->ActiveSelf());
}

TEST_F(ShipDieTest, TheThreatDieShowsItsFaceAndHighlight) {
    Die6Face& die = *Dice().ThreatDie();
    // The threat die sits on the enemy phase panel, which is switched on by hand because no enemy
    // turn is running.
    Dice().PanelEnemyPhase()->SetActive(true);
    die.SetFace(4);
    EXPECT_EQ(die.Image()->graphic->image, "Die6Faces/die4");
    die.SetHighlighted(true);
    Tick(0.25f);
    EXPECT_EQ(die.Image()->graphic->color, Color::FromHex(0xFFC94A));
    die.SetHighlighted(false);
    Tick(0.25f);
    EXPECT_EQ(die.Image()->graphic->color, Color::FromHex(0xC9D3DE));
}

}  // namespace
