/*
 * Drives the hull and shield bars inside a running game and again on a bare scene. The first
 * fixture starts a whole game, because repairs and recharges also touch the controller, the
 * statistics, the ship's dice counts and the undo manager, and these must change and return
 * together. The second builds only a node tree around the bars, so that frames can be counted from
 * their start and the fading of the pips' masks checked against the clock.
 */
#include "game/GameSceneHarness.h"
#include "game/Indicator.h"
#include "game/ShipSection.h"
#include "game/actions/UndoManager.h"

namespace {

using Face = ShipDie::Face;
using State = ShipDie::State;

class IndicatorsTest : public GameSceneHarness {
protected:
    void SetUp() override { StartGame(); }
    static float MaskAlpha(const Indicator* pip) { return pip->mask->graphic->color.a; }
};

// Shields soak up damage and the rest reaches the hull: 5 damage on shields 4 and hull 8 leaves 0
// and 7. Damage that ignores shields leaves them at 4 while the hull falls from 2 to 0. The hull
// stops at 0 however large the hit, and DamagePlayer answers true when it gets there.
TEST_F(IndicatorsTest, DamageTakesTheShieldsFirst) {
    struct Case {
        int shield, hull, damage;
        bool ignoresShields;
        int shieldAfter, hullAfter;
        const char* sound;
        bool destroyed;
    };
    const Case cases[] = {
        {4, 8, 3, false, 1, 8, "DamageShield", false},
        {4, 8, 4, false, 0, 8, "DamageShield", false},
        {4, 8, 5, false, 0, 7, "DamageHull", false},
        {4, 2, 3, true, 4, 0, "DamageHull", true},
        {0, 3, 5, false, 0, 0, "DamageHull", true},
    };
    for (const Case& c : cases) {
        ShipBars().SetHullForTesting(c.hull);
        ShipBars().SetShieldForTesting(c.shield);
        // Drops what was played earlier, since the comparison below accepts exactly one sound,
        // even for a hit that passes through the shields into the hull.
        TakeSounds();
        EXPECT_EQ(ShipBars().DamagePlayer(c.damage, c.ignoresShields), c.destroyed) << c.damage;
        EXPECT_EQ(ShipBars().HpShield(), c.shieldAfter) << c.damage;
        EXPECT_EQ(ShipBars().HpHull(), c.hullAfter) << c.damage;
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{c.sound}) << c.damage;
    }
}

TEST_F(IndicatorsTest, RepairStopsAtTheMaximumAndItsUndoTakesBackWhatWasRepaired) {
    RollWith({Face::Engineering, Face::Engineering, Face::Science, Face::Tactical, Face::Tactical,
              Face::Tactical});
    // The second Engineering die of the round repairs 2, but only 1 is missing.
    Die(1).SetState(State::Used);
    // Counts the first Engineering die without repairing anything, which makes the next one the
    // second of the round.
    Controller().OnDieUsed(Die(1));
    ShipBars().SetHullForTesting(7);
    TakeSounds();
    Die(2).SetState(State::Used);
    Controller().RepairHull(Die(2));
    EXPECT_EQ(ShipBars().HpHull(), 8);
    EXPECT_EQ(Stats().HullRepaired, 1);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"Repair"});
    EXPECT_EQ(Controller().GetUndoManager().GetButtonTextKey(), "tid.undo_reason.undo");
    Controller().GetUndoManager().UndoLastAction();
    // Taking back the nominal 2 would leave 6; the undo has to go by the 1 point really added.
    EXPECT_EQ(ShipBars().HpHull(), 7);
    EXPECT_EQ(Stats().HullRepaired, 0);
    EXPECT_EQ(Stats().RoundHullRepaired, 0);
    EXPECT_EQ(Die(2).GetState(), State::None);
    EXPECT_EQ(Controller().shipArea()->GetAmount(Face::Engineering), 1);
}

TEST_F(IndicatorsTest, ARechargeFillsTheShieldsAndItsUndoPutsBackTheOldValue) {
    RollWith({Face::Science, Face::Tactical, Face::Tactical, Face::Tactical, Face::Tactical,
              Face::Tactical});
    ShipBars().SetShieldForTesting(1);
    Die(1).SetState(State::Used);
    // Goes from 1 straight to the maximum of 4, so the undo has to bring back the earlier value,
    // not subtract a fixed amount.
    Controller().RechargeShields(Die(1));
    EXPECT_EQ(ShipBars().HpShield(), 4);
    EXPECT_EQ(Stats().ShieldRecharges, 1);
    EXPECT_EQ(Controller().shipArea()->GetAmount(Face::Science), 1);
    Controller().GetUndoManager().UndoLastAction();
    EXPECT_EQ(ShipBars().HpShield(), 1);
    EXPECT_EQ(Stats().ShieldRecharges, 0);
    EXPECT_EQ(Controller().shipArea()->GetAmount(Face::Science), 0);
}

TEST_F(IndicatorsTest, ShieldsOfflineHoldNothingAndComeBackEmpty) {
    Indicators& bars = ShipBars();
    bars.SetShieldsOnline(false);
    EXPECT_EQ(bars.HpShield(), 0);
    EXPECT_FALSE(bars.CanRechargeShields());
    EXPECT_FALSE(bars.IsHullAndShieldMax());
    // The pips give way to the row's offline label.
    EXPECT_EQ(Find("ShieldRowIcon"), nullptr);
    EXPECT_NE(Find("ShieldsOfflineLabel"), nullptr);
    SetDie(1, Face::Science, State::None);
    bars.OnDieDragBegan(Die(1));
    EXPECT_FALSE(bars.DropZoneShields()->ActiveSelf());
    // With no shields to absorb it, even damage that respects them lands wholly on the hull: 8 - 2
    // = 6.
    bars.DamagePlayer(2, false);
    EXPECT_EQ(bars.HpHull(), 6);
    bars.SetShieldsOnline(true);
    EXPECT_EQ(bars.HpShield(), 0);
    EXPECT_TRUE(bars.CanRechargeShields());
    EXPECT_NE(Find("ShieldRowIcon"), nullptr);
    EXPECT_EQ(Find("ShieldsOfflineLabel"), nullptr);
}

TEST_F(IndicatorsTest, TheDropZonesOpenForTheDieThatCanUseThem) {
    Indicators& bars = ShipBars();
    SetDie(1, Face::Engineering, State::None);
    SetDie(2, Face::Science, State::None);
    bars.OnDieDragBegan(Die(1));
    EXPECT_FALSE(bars.DropZoneHull()->ActiveSelf());  // the hull is whole
    // Both bars now lack points (6 of 8 and 2 of 4), so from here on the die's face decides which
    // zone opens.
    bars.SetHullForTesting(6);
    bars.SetShieldForTesting(2);
    bars.OnDieDragBegan(Die(1));
    EXPECT_TRUE(bars.DropZoneHull()->ActiveSelf());
    EXPECT_FALSE(bars.DropZoneShields()->ActiveSelf());
    // Begins a second drag without ending the first: the call must also shut the zone left open
    // for the other die.
    bars.OnDieDragBegan(Die(2));
    EXPECT_FALSE(bars.DropZoneHull()->ActiveSelf());
    EXPECT_TRUE(bars.DropZoneShields()->ActiveSelf());
    bars.OnDieDragEnded(Die(2));
    EXPECT_FALSE(bars.DropZoneShields()->ActiveSelf());
}

TEST(IndicatorColors, PipsTakeTheirTypeColour) {
    EXPECT_EQ(Indicator::GetColor(Indicator::Type::Hull), Color::FromRgba8(255, 156, 0));
    EXPECT_EQ(Indicator::GetColor(Indicator::Type::Shield), Color::FromRgba8(103, 255, 0));
}

// The pip bars, on a scene of their own so that the start-up timings can be watched.
class PipBarsTest : public GameHarness {
protected:
    void SetUp() override {
        engine().RegisterScene("Test/Pips", [this](Engine&) {
            auto root = std::make_unique<Node>("Root");
            Node& node = root->CreateChild("Indicators");
            Indicators::Views views;
            views.hull = &node.CreateChild("Hull");
            views.shield = &node.CreateChild("Shield");
            views.indicatorTemplate = [](Node& parent) -> Indicator& {
                Node& pip = parent.CreateChild("Pip");
                Node& mask = pip.CreateChild("Mask");
                return pip.AddBehaviour<Indicator>(&pip, &mask);
            };
            bars = &node.AddBehaviour<Indicators>(std::move(views));
            return root;
        });
        LoadScene("Test/Pips");
        bars->Kickstart(nullptr, nullptr);
    }
    // Runs whole frames until `seconds` have passed since the set-up.
    void TickTo(float seconds) {
        // The time is absolute, as elapsed carries over between calls, and the loop stops short
        // rather than pass it. Frames run through Tick are not counted in elapsed.
        while (elapsed + kStep <= seconds) {
            engine().Tick(kStep);
            elapsed += kStep;
        }
    }
    float elapsed = 0.0f;
    // The mask lies over the pip: alpha 1 is a dark pip, 0 a lit one.
    float Alpha(size_t i) const { return bars->indicatorsHull[i]->mask->graphic->color.a; }
    Indicators* bars = nullptr;
};

TEST_F(PipBarsTest, PipsAreLaidOutAndLightUpOneAfterAnother) {
    ASSERT_EQ(bars->indicatorsHull.size(), 8u);
    ASSERT_EQ(bars->indicatorsShield.size(), 4u);
    EXPECT_EQ(bars->indicatorsHull[0]->GetNode().rect.anchoredPosition, (Vec2{34, 0}));
    // Pips sit 34 apart beginning at 34, so index 7 is at 34 * 8 = 272.
    EXPECT_EQ(bars->indicatorsHull[7]->GetNode().rect.anchoredPosition, (Vec2{272, 0}));
    EXPECT_EQ(bars->indicatorsShield[0]->Pip()->graphic->color, Color::FromRgba8(103, 255, 0));
    EXPECT_EQ(bars->hpHullUI, 8);
    // Pip k starts lighting at 0.5 + 0.1 k and is lit 0.2 s later.
    TickTo(0.48f);
    EXPECT_FLOAT_EQ(Alpha(0), 1.0f);
    TickTo(0.71f);
    EXPECT_FLOAT_EQ(Alpha(0), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(7), 1.0f);
    // Pip 7 starts at 0.5 + 0.7 = 1.2 and is lit by 1.4, so the checks sit just before and just
    // after.
    TickTo(1.18f);
    EXPECT_FLOAT_EQ(Alpha(7), 1.0f);
    TickTo(1.43f);
    EXPECT_FLOAT_EQ(Alpha(7), 0.0f);
}

TEST_F(PipBarsTest, LostPointsBlinkAndEndDark) {
    // Lets the start-up lighting finish (1.4 s for the last pip), or its fade would mix with the
    // blink.
    Tick(2.0f);
    // Ignoring the shields sends both points to the hull, whose pips go out from the far end:
    // indices 7 and 6, while 5 stays lit.
    bars->DamagePlayer(2, true);
    EXPECT_EQ(bars->hpHullUI, 6);
    Tick(0.15f);  // in the middle of the blink, on its way back to clear
    EXPECT_LT(Alpha(6), 1.0f);
    EXPECT_LT(Alpha(7), 1.0f);
    Tick(0.2f);
    EXPECT_FLOAT_EQ(Alpha(6), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(7), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(5), 0.0f);
}

TEST_F(PipBarsTest, VerticalBarsRunDownwards) {
    Indicators::Views views;
    Node& node = engine().Root()->CreateChild("Vertical");
    views.vertical = true;
    views.hull = &node.CreateChild("Hull");
    views.indicatorTemplate = [](Node& parent) -> Indicator& {
        Node& pip = parent.CreateChild("Pip");
        return pip.AddBehaviour<Indicator>(&pip, &pip.CreateChild("Mask"));
    };
    Indicators& vertical = node.AddBehaviour<Indicators>(std::move(views));
    vertical.Kickstart(nullptr, nullptr);
    EXPECT_EQ(vertical.indicatorsHull[1]->GetNode().rect.anchoredPosition, (Vec2{0, 68}));
}

}  // namespace
