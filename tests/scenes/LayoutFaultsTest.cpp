#include <gtest/gtest.h>

#include "game/ActionsHarness.h"
#include "screens/PauseMenu.h"
#include "threats/Enemy.h"
#include "ui/PopupWidgets.h"

namespace {

bool Overlap(const Rect& a, const Rect& b) {
    Rect i = a.Intersect(b);
    return i.w > 0.5f && i.h > 0.5f;
}
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.01f && inner.y >= outer.y - 0.01f &&
           inner.x + inner.w <= outer.x + outer.w + 0.01f &&
           inner.y + inner.h <= outer.y + outer.h + 0.01f;
}

// What the player sees of the prompts, the cards and the pause menu on the phone layout:
// nothing is drawn outside its panel or over what the player still needs.
class LayoutFaultsTest : public ActionsHarness {
protected:
    Rect Of(const std::string& name) {
        Node* node = Find(name);
        EXPECT_NE(node, nullptr) << name;
        return node ? node->WorldRect() : Rect{};
    }
};

TEST_F(LayoutFaultsTest, ThePromptsKeepTheirPartsInsideAndTheShipPanelClear) {
    StartGame(List({"EnemyShipData:tid.enemy.raiders:3:1:-", "EnemyShipData:tid.enemy.bomber:3:1:-",
                    "EnemyCosmicExistentialismData"}));
    RollWith({Face::Commander, Face::Tactical, Face::Tactical, Face::Medical, Face::Medical,
              Face::Medical});
    const Rect screen{0, 0, 540, 960};

    // The Commander's "choose a die" prompt: its picture and text inside it, the dice and the
    // ship panel (hull, shields, sections) in sight.
    OpenActions(1);
    Choose(1);
    ASSERT_EQ(StateName(), "GameInteractionStateChangeDie");
    const Rect prompt = Of(SelectionPrompt::kNodeName);
    EXPECT_TRUE(Inside(prompt, screen));
    EXPECT_TRUE(Inside(Of(SelectionPrompt::kBackgroundName), prompt));
    const Rect text = Of(SelectionPrompt::kTextName);
    EXPECT_TRUE(Inside(text, prompt));
    EXPECT_GT(text.h, 40.0f) << "room for the instruction";
    EXPECT_FALSE(Overlap(prompt, Of("ShipPanel")));
    for (int die = 2; die <= 6; ++die) EXPECT_TRUE(CanTap(DieName(die))) << die;
    Tap(SelectionPrompt::kButtonCancelName);
    Tick(0.3f);

    // The all-damage switch: inside the strip, clear of its text, its cancel button and the
    // ship's section counters.
    Ship().OnDieUsed(Face::Tactical);
    OpenActions(2);
    Choose(1);
    ASSERT_NE(Prompt(), nullptr);
    ASSERT_TRUE(Prompt()->ToggleVisible());
    const Rect toggle = Of(SelectionPrompt::kToggleContainerName);
    EXPECT_TRUE(Inside(toggle, Of(SelectionPrompt::kNodeName)));
    EXPECT_FALSE(Overlap(toggle, Of("Sections")));
    EXPECT_FALSE(Overlap(toggle, Of(SelectionPrompt::kTextName)));
    EXPECT_FALSE(Overlap(toggle, Of(SelectionPrompt::kButtonCancelName)));
    EXPECT_TRUE(CanTap(SelectionPrompt::kToggleName));
}

TEST_F(LayoutFaultsTest, CardTextKeepsClearOfTheBorderAndThePauseMenuLabelsMatch) {
    StartGame(List({"EnemyCloakedThreatsData", "EnemyDistractedData"}));
    for (size_t i = 0; i < ThreatsArea().BoardSize(); ++i) {
        const Enemy::Views& card = Threat(i).GetView()->GetViews();
        const Rect body = card.button->WorldRect();
        for (Node* text : {card.title, card.effects}) {
            const Rect r = text->WorldRect();
            EXPECT_TRUE(Inside(r, body));
            EXPECT_GE(body.x + body.w - (r.x + r.w), 12.0f) << text->Name() << " of card " << i;
        }
        EXPECT_FALSE(Overlap(card.effects->WorldRect(), card.type->WorldRect()))
            << "the effects run under the type badge of card " << i;
        for (Node* line : {card.effectPermanent, card.effectPerTurn}) {
            EXPECT_GE(line->graphic->fontSize, Graphic::kSmallestFontSize);
        }
    }

    Tap(GameController::kPauseButtonName);
    Tick(0.5f);
    const float undo = PopupWidgets::LabelOf(*Find(PauseMenu::kButtonUndoName))->graphic->fontSize;
    for (const char* name : {PauseMenu::kButtonContinueName, PauseMenu::kButtonQuickReferenceName,
                             PauseMenu::kButtonMainMenuName}) {
        EXPECT_EQ(PopupWidgets::LabelOf(*Find(name))->graphic->fontSize, undo) << name;
    }
}

}  // namespace
