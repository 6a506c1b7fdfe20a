#include "game/GameSceneHarness.h"
#include "game/ShipSection.h"

namespace {

using Face = ShipDie::Face;

class ShipAreaTest : public GameSceneHarness {
protected:
    void SetUp() override { StartGame(); }
    ShipArea& Area() { return *Controller().shipArea(); }
};

TEST_F(ShipAreaTest, LaterTacticalAndEngineeringDiceOfARoundCountDouble) {
    // The amount is read before the die is counted: 1, then 2 for every later die.
    const int expected[] = {1, 2, 2};
    for (int amount : expected) {
        EXPECT_EQ(Area().GetAmountToDamage(), amount);
        Area().OnDieUsed(Face::Tactical);
    }
    EXPECT_EQ(Area().GetAmount(Face::Tactical), 3);
    EXPECT_EQ(Area().GetAmountToRepair(), 1);  // the sections count apart
    // Undoing back to one counted die keeps the next one strong.
    Area().UndoDieUsed(Face::Tactical);
    Area().UndoDieUsed(Face::Tactical);
    EXPECT_EQ(Area().GetAmountToDamage(), 2);
    Area().ResetAmounts();
    EXPECT_EQ(Area().GetAmountToDamage(), 1);
}

TEST_F(ShipAreaTest, SectionsShowTheirCountsAndScannersHaveNone) {
    Area().OnDieUsed(Face::Commander);
    Area().OnDieUsed(Face::Commander);
    Area().OnDieUsed(Face::Scanner);
    Area().OnDieUsed(Face::None);
    EXPECT_EQ(Area().Sections().size(), 5u);
    EXPECT_EQ(Area().GetAmount(Face::Commander), 2);
    EXPECT_EQ(Find("SectionCommandersText")->graphic->text, "x2");
    EXPECT_EQ(Find("SectionMedicalText")->graphic->text, "x0");
}

}  // namespace
