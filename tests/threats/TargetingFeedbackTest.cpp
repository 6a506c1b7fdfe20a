#include <gtest/gtest.h>

#include "game/ActionsHarness.h"
#include "threats/Enemy.h"
#include "threats/external/EnemyShipData.h"
#include "ui/ScrollCue.h"

namespace {

using Target = Enemy::TargetState;
using Interactable = ThreatArea::InteractableEnemies;

// A raider, a bomber held in stasis, a Pandemic (an internal threat, which a stasis beam and a
// Science die's mission take), a drone and a second Pandemic, against a crew of Tactical, Science,
// Science and Medical dice.
class TargetingFeedbackTest : public ActionsHarness {
protected:
    void StartMixedBoard() {
        StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:-",
                        "EnemyShipData:tid.enemy.bomber:3:1:-", "EnemyPandemicData",
                        "EnemyShipData:tid.enemy.drone:3:1:-", "EnemyPandemicData"}));
        ASSERT_TRUE(Threat(1).StasisBeam());
        RollWith({Face::Tactical, Face::Science, Face::Science, Face::Medical, Face::Medical,
                  Face::Medical});
    }
    Enemy& Card(size_t index) { return *Threat(index).GetView(); }
    std::vector<Target> Marks() {
        std::vector<Target> marks;
        for (size_t i = 0; i < ThreatsArea().BoardSize(); ++i) {
            marks.push_back(Card(i).GetTargetState());
        }
        return marks;
    }
    // A finger on the middle of a card, whatever takes it.
    void TapCard(size_t index) {
        Vec2 centre = Card(index).GetViews().button->WorldRect().Center();
        engine().QueueInput({InputEvent::Kind::PointerDown, centre});
        engine().QueueInput({InputEvent::Kind::PointerUp, centre});
        Tick(kStep);
    }
};

// The frame goes on exactly the cards the targeting state's tap test takes, and a marked card
// is the only one a tap reaches.
TEST_F(TargetingFeedbackTest, OnlyTheCardsThatTakeTheAimingDieAreMarked) {
    struct Case {
        const char* what;
        int die;
        int row;
        Interactable mode;
        std::vector<Target> marks;
    };
    const std::vector<Case> cases = {
        {"damage",
         1,
         1,
         Interactable::CanBeDamaged,
         {Target::Accepts, Target::Accepts, Target::Refuses, Target::Accepts, Target::Refuses}},
        {"stasis beam",
         2,
         2,
         Interactable::CanBeStasisBeamed,
         {Target::Refuses, Target::Refuses, Target::Accepts, Target::Refuses, Target::Accepts}},
        {"mission",
         3,
         3,
         Interactable::CanBeAssignedToMission,
         {Target::Refuses, Target::Refuses, Target::Accepts, Target::Refuses, Target::Accepts}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartMixedBoard();
        EXPECT_EQ(Marks(), std::vector<Target>(5, Target::None)) << "no die aims yet";
        OpenActions(c.die);
        Choose(c.row);
        ASSERT_NE(Prompt(), nullptr);
        EXPECT_EQ(Marks(), c.marks) << StateName();
        for (size_t i = 0; i < 5; ++i) {
            const bool accepts = ThreatsArea().IsEnemyInteractable(Threat(i), Die(c.die), c.mode);
            EXPECT_EQ(Card(i).GetTargetState() == Target::Accepts, accepts) << "card " << i;
            EXPECT_EQ(Card(i).GetViews().targetMarker->ActiveInHierarchy(), accepts);
            Vec2 centre = Card(i).GetViews().button->WorldRect().Center();
            if (ThreatsArea().IsInView(Threat(i))) {
                EXPECT_EQ(engine().TapTarget(centre) == Card(i).GetViews().button, accepts)
                    << "card " << i;
            }
        }
        Tap(SelectionPrompt::kButtonCancelName);
        Tick(0.3f);
        EXPECT_EQ(Marks(), std::vector<Target>(5, Target::None)) << "the marks go with the aim";
    }
}

// A tap on a refusing card does nothing to the game but pulses the card's reason marker,
// shown for the pulse on a card that has none of its own; a marked card still takes its tap.
TEST_F(TargetingFeedbackTest, ATapOnARefusingCardPulsesItsReasonAndChangesNothing) {
    StartMixedBoard();
    OpenActions(1);
    Choose(1);
    Node* marker = Card(2).GetViews().blockReason;
    ASSERT_FALSE(marker->ActiveSelf()) << "Pandemic blocks no face";
    const Snapshot before = Take();
    TapCard(2);
    EXPECT_EQ(Card(2).BlockReasonPulses(), 1);
    EXPECT_TRUE(marker->ActiveInHierarchy());
    Tick(0.1f);
    EXPECT_GT(marker->scale.x, 1.0f) << "the marker grows";
    Tick(0.5f);
    EXPECT_FALSE(marker->ActiveSelf()) << "and goes once the pulse is over";
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(StateName(), "GameInteractionStateDamageEnemy");
    TapCard(0);
    EXPECT_EQ(Card(0).BlockReasonPulses(), 0);
    EXPECT_EQ(dynamic_cast<EnemyShipData&>(Threat(0)).Health(), 2);
}

// Five cards do not fit the column's window: a cue shows at each edge beyond which there is
// more, and cards that become targets, or act, are scrolled into the window.
TEST_F(TargetingFeedbackTest, TheColumnShowsWhereItScrollsAndBringsTargetsIntoView) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:-", "EnemyShipData:tid.enemy.drone:3:1:-",
                    "EnemyPandemicData", "EnemyPandemicData", "EnemyPandemicData"}));
    ThreatArea& area = ThreatsArea();
    ASSERT_GT(area.MaxScroll(), 0.0f);
    auto cues = [this] {
        return std::make_pair(Find(ScrollCue::kTopName) != nullptr,
                              Find(ScrollCue::kBottomName) != nullptr);
    };
    area.SetScrollPosition(0);
    Tick(kStep);
    EXPECT_EQ(cues(), std::make_pair(false, true)) << "more below only";
    area.SetScrollPosition(area.MaxScroll() / 2);
    Tick(kStep);
    EXPECT_EQ(cues(), std::make_pair(true, true));
    area.SetScrollPosition(area.MaxScroll());
    Tick(kStep);
    EXPECT_EQ(cues(), std::make_pair(true, false)) << "more above only";

    // Both ships are above the window: aiming brings the nearer one in, and no further.
    RollWith(std::vector<Face>(6, Face::Tactical));
    area.SetScrollPosition(area.MaxScroll());
    ASSERT_FALSE(area.IsInView(Threat(0)));
    ASSERT_FALSE(area.IsInView(Threat(1)));
    OpenActions(1);
    Choose(1);
    ASSERT_NE(Prompt(), nullptr);
    EXPECT_TRUE(area.IsInView(Threat(1)));
    EXPECT_TRUE(CanTap("tid.enemy.drone"));
    EXPECT_FALSE(area.IsInView(Threat(0))) << "the column moved just enough";
    EXPECT_GT(area.ScrollPosition(), 0.0f);

    // A target in view leaves the column where the player put it.
    Tap(SelectionPrompt::kButtonCancelName);
    Tick(0.3f);
    area.SetScrollPosition(40);
    OpenActions(1);
    Choose(1);
    EXPECT_FLOAT_EQ(area.ScrollPosition(), 40.0f);
    Tap(SelectionPrompt::kButtonCancelName);
    Tick(0.3f);

    // A card that acts out of view is shown.
    area.SetScrollPosition(0);
    ASSERT_FALSE(area.IsInView(Threat(4)));
    Card(4).HighlightEnemyActivation();
    Tick(0.3f);
    EXPECT_TRUE(area.IsInView(Threat(4)));
}

}  // namespace
