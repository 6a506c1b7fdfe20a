/*
 * Drives dice through press, move and release events and checks where they end up, what the row
 * holds meanwhile and which listeners fire. SetUp builds a small scene whose dice and zone append
 * to one shared events list, so the order of its entries is the order of the callbacks. Each
 * pointer helper queues a single event and ticks one frame, which lets a test assert straight
 * after the call. The stored node, die and zone pointers lead into the loaded scene and are good
 * only while it stays loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "persistence/GameSettings.h"
#include "platform/Engine.h"
#include "support/GameHarness.h"
#include "ui/Draggable.h"
#include "ui/DropZone.h"

namespace {

float Distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The rectangle is relative to the parent: Card at (100, 0) inside Cards at (0, 400) puts the
// zone's centre at (200, 450).
Node& Place(Node& parent, const std::string& name, Rect r) {
    Node& n = parent.CreateChild(name);
    n.rect = RectTransform::TopLeft(r.x, r.y, r.w, r.h);
    return n;
}

// A row of three 60-unit dice laid out left to right from (100, 100), 10 units apart, and a
// drop zone on a card below them, beside a second card.
class DragDropTest : public GameHarness {
protected:
    void SetUp() override {
        // The glide test reads a position part-way home, so animations must be on whatever the
        // setting was before.
        settings().SetValue(GameSettings::Setting::AnimationsActive, true);
        engine().RegisterScene("Blank", [](Engine&) { return std::make_unique<Node>("Root"); });
        LoadScene("Blank");
        Node& area = Place(*engine().Root(), "Area", {0, 0, 540, 960});
        row = &Place(area, "Row", {100, 100, 200, 60});
        LayoutGroup layout;
        layout.vertical = false;
        layout.spacing = 10;
        row->layoutGroup = layout;
        for (const char* name : {"D1", "D2", "D3"}) {
            Node& die = row->CreateChild(name);
            die.rect.sizeDelta = {60, 60};
            die.graphic = Graphic::Panel({1, 1, 1, 1});
            Draggable& d = Draggable::Attach(die);
            d.Active = true;
            // The lambda copies the name pointer, which stays good after the loop because it
            // points to a string literal.
            d.AddDragBeganListener(
                [this, name] { events.push_back(std::string("began ") + name); });
            d.AddDragEndedListener(
                [this, name] { events.push_back(std::string("ended ") + name); });
            dice.push_back(&d);
        }
        Node& cards = Place(area, "Cards", {0, 400, 540, 200});
        card = &Place(cards, "Card", {100, 0, 200, 100});
        Place(cards, "OtherCard", {320, 0, 200, 100});
        Node& zoneNode = Place(*card, "Zone", {0, 0, 200, 100});
        zone = &DropZone::Attach(zoneNode, 1.2f, nullptr, card);
        zone->AddDropListener(
            [this](Node& dragged) { events.push_back("drop " + dragged.Name()); });
        // Tests take their start positions from Centre, so the layout must have run by then. The
        // centres are at x 130, 200 and 270, all at y 130.
        engine().Tick(kStep);  // the row lays its dice out
    }

    void Press(Vec2 p) { Input(InputEvent::Kind::PointerDown, p); }
    void Move(Vec2 p) { Input(InputEvent::Kind::PointerMove, p); }
    void Release(Vec2 p) { Input(InputEvent::Kind::PointerUp, p); }
    void Input(InputEvent::Kind kind, Vec2 p) {
        engine().QueueInput({kind, p});
        engine().Tick(kStep);
    }
    // The index follows creation, not the current place in the row, so 0 still means D1 after a
    // reorder.
    Vec2 Centre(int i) const {
        return dice[static_cast<size_t>(i)]->GetNode().WorldRect().Center();
    }
    // A die being dragged is missing from this list, because it hangs under the row's parent, and
    // its placeholder stands in for it.
    std::vector<std::string> RowOrder() const {
        std::vector<std::string> names;
        for (auto& c : row->Children()) names.push_back(c->Name());
        return names;
    }

    Node* row = nullptr;
    Node* card = nullptr;
    DropZone* zone = nullptr;
    std::vector<Draggable*> dice;
    std::vector<std::string> events;
};

// The release point is (280, 430), inside the zone, so the empty event list also shows that an
// inactive die causes no drop.
TEST_F(DragDropTest, AnInactiveDieStaysInItsRowAndReportsNothing) {
    dice[0]->Active = false;
    Vec2 start = Centre(0);
    Press(start);
    Move(start + Vec2{80, 40});
    Move(start + Vec2{150, 300});
    EXPECT_EQ(Centre(0), start);
    EXPECT_FALSE(dice[0]->IsDragged());
    Release(start + Vec2{150, 300});
    EXPECT_EQ(Centre(0), start);
    EXPECT_EQ(dice[0]->GetNode().Parent(), row);
    EXPECT_TRUE(events.empty());
}

TEST_F(DragDropTest, ADraggedDieFollowsThePointerAboveTheRowsWhileAPlaceHolderKeepsItsPlace) {
    Vec2 start = Centre(1);
    Node& die = dice[1]->GetNode();
    Press(start + Vec2{20, 20});  // grabbed off-centre: the centre still goes to the pointer
    // The pointer goes to (220, 190). Centred there, the die has its left edge at 190, short of
    // D3's at 240, so the placeholder stays second.
    Move(start + Vec2{20, 60});
    EXPECT_EQ(events, (std::vector<std::string>{"began D2"}));
    EXPECT_EQ(die.Parent(), row->Parent());
    EXPECT_FALSE(die.graphic->raycastTarget);
    EXPECT_EQ(RowOrder(), (std::vector<std::string>{"D1", "D2PlaceHolder", "D3"}));
    EXPECT_EQ(Centre(1), (start + Vec2{20, 60}));
    EXPECT_EQ(dice[1]->StartPosition(), start);
    // The neighbours keep their places: the placeholder holds the gap.
    EXPECT_EQ(dice[2]->GetNode().WorldRect().x, 240);

    Release(start + Vec2{20, 60});
    EXPECT_EQ(events, (std::vector<std::string>{"began D2", "ended D2"}));
    // The placeholder is gone and the die is back in its slot within the release's own frame.
    EXPECT_EQ(RowOrder(), (std::vector<std::string>{"D1", "D2", "D3"}));
    EXPECT_EQ(die.Parent(), row);
    EXPECT_EQ(die.SiblingIndex(), 1u);
    EXPECT_TRUE(die.graphic->raycastTarget);
    EXPECT_EQ(dice[1]->PlaceHolder(), nullptr);
}

TEST_F(DragDropTest, ABlockedDieStaysWithinThirtyUnitsOfItsStart) {
    dice[0]->Blocked = true;
    Vec2 start = Centre(0);
    Press(start);
    Move(start + Vec2{0, 20});  // inside the leash: follows exactly
    EXPECT_EQ(Centre(0), (start + Vec2{0, 20}));
    // The offset (300, 400) is 500 long, so it is scaled by 30 / 500 to (18, 24). The next move
    // shows that the leash is measured from the start of the drag, not from the die's latest
    // position.
    Move(start + Vec2{300, 400});  // beyond: on the circle, in the pointer's direction
    EXPECT_NEAR(Distance(Centre(0), start), Draggable::kLeashRadius, 1e-3f);
    EXPECT_NEAR(Centre(0).x - start.x, 18.0f, 1e-3f);
    EXPECT_NEAR(Centre(0).y - start.y, 24.0f, 1e-3f);
    Move(start + Vec2{-500, 0});
    EXPECT_NEAR(Centre(0).x, start.x - 30, 1e-3f);
    EXPECT_NEAR(Centre(0).y, start.y, 1e-3f);
}

TEST_F(DragDropTest, ReleasedOverNothingTheDieGlidesHomeIn017Seconds) {
    Vec2 start = Centre(2);
    Vec2 far = start + Vec2{-20, 500};
    Press(start);
    Move(far);
    Release(far);
    EXPECT_TRUE(std::find(events.begin(), events.end(), "drop D3") == events.end());
    // The die belongs to the row again at once; only its position lags behind during the glide.
    EXPECT_EQ(dice[2]->GetNode().Parent(), row);
    // Halfway through the glide the die is between the release and home, not snapped by
    // the row's layout.
    Tick(0.07f);
    // The way home is about 500 units, so the bounds accept a remainder from 50 to about 450: the
    // glide has clearly begun and clearly not ended.
    float left = Distance(Centre(2), start);
    EXPECT_GT(left, 50.0f);
    EXPECT_LT(left, Distance(far, start) - 50.0f);
    // Together with the first wait this makes 0.18 seconds, just past the 0.17 of the glide.
    Tick(0.11f);
    EXPECT_NEAR(Distance(Centre(2), start), 0.0f, 1e-3f);
    EXPECT_FALSE(dice[2]->GetNode().layoutHoldsPosition);
}

TEST_F(DragDropTest, DraggingPastANeighbourMovesThePlaceHolderAndTheDieReturnsThere) {
    Vec2 slot2 = Centre(1);
    Vec2 start = Centre(0);
    Press(start);
    Move(start + Vec2{20, 0});
    EXPECT_EQ(RowOrder(), (std::vector<std::string>{"D1PlaceHolder", "D2", "D3"}));
    // Centred at x 205 the die has its left edge at 175, beyond D2's at 170. The move before left
    // it at 120, which was not enough.
    Move(slot2 + Vec2{5, 0});  // the die's left edge passes D2's
    EXPECT_EQ(RowOrder(), (std::vector<std::string>{"D2", "D1PlaceHolder", "D3"}));
    Move(slot2 + Vec2{200, 0});  // right of every die: the end of the row
    EXPECT_EQ(RowOrder(), (std::vector<std::string>{"D2", "D3", "D1PlaceHolder"}));
    // Back left of D3, which now lays out in the second slot.
    Move(slot2 + Vec2{-10, 0});
    // The left edge is now at 160: right of D2, which has moved to 100, but left of D3 at 170.
    EXPECT_EQ(RowOrder(), (std::vector<std::string>{"D2", "D1PlaceHolder", "D3"}));
    Release(slot2 + Vec2{-10, 0});
    EXPECT_EQ(dice[0]->GetNode().SiblingIndex(), 1u);
    Tick(0.3f);
    // D1 now lays out in the second slot, D2 in the first.
    EXPECT_NEAR(Distance(Centre(0), slot2), 0.0f, 1e-3f);
    EXPECT_NEAR(Distance(Centre(1), start), 0.0f, 1e-3f);
}

TEST_F(DragDropTest, AZoneGrowsUnderThePointerAndShrinksOnExitAndOnDrop) {
    Vec2 start = Centre(0);
    Vec2 over = zone->GetNode().WorldRect().Center();
    Press(start);
    Move(start + Vec2{0, 100});
    EXPECT_EQ(zone->TargetGraphic().scale.x, 1.0f);
    Move(over);
    EXPECT_EQ(zone->TargetGraphic().scale.x, 1.2f);
    // Card was created before OtherCard and so starts at index 0; finding it last shows that
    // hovering moved it.
    EXPECT_EQ(card->SiblingIndex(), card->Parent()->Children().size() - 1);  // in front
    Move(start + Vec2{0, 100});
    EXPECT_EQ(zone->TargetGraphic().scale.x, 1.0f);
    Move(over);
    EXPECT_EQ(zone->TargetGraphic().scale.x, 1.2f);
    Release(over);
    EXPECT_EQ(zone->TargetGraphic().scale.x, 1.0f);
    // The zone hears the drop before the die ends its drag.
    EXPECT_EQ(events, (std::vector<std::string>{"began D1", "drop D1", "ended D1"}));
}

TEST_F(DragDropTest, AHiddenZoneHearsNothingAndItsChangesAreLogged) {
    zone->SetEnabled(false);
    EXPECT_TRUE(device->log.HasCaptured("Drop zone Zone disabled"));
    Vec2 over = zone->GetNode().WorldRect().Center();
    Press(Centre(0));
    Move(over);
    EXPECT_EQ(zone->TargetGraphic().scale.x, 1.0f);
    Release(over);
    // The die still begins and ends its drag. Only the drop is missing, although the release is
    // over the zone's centre.
    EXPECT_EQ(events, (std::vector<std::string>{"began D1", "ended D1"}));
    zone->SetEnabled(true);
    EXPECT_TRUE(zone->IsEnabled());
    EXPECT_TRUE(device->log.HasCaptured("Drop zone Zone enabled"));
}

}  // namespace
