// The menu ship: three endless loops while animations are on, standing still when they are off,
// and loops ended by hiding it and started afresh by showing it.
#include <gtest/gtest.h>

#include <algorithm>

#include "screens/MenuHarness.h"
#include "screens/SplashShip.h"
#include "ui/AnimationTarget.h"

namespace {

class SplashShipTest : public MenuHarness {
protected:
    Node& Ship() { return *Find(SplashShip::kNodeName); }
    Node& Glow(const char* name) { return *Find(name); }
    bool Looping(Node& node) { return AnimationTarget::Of(node).HasAnimations(); }
    bool AnyLoop() {
        return Looping(Ship()) || Looping(Glow(SplashShip::kCockpitGlowName)) ||
               Looping(Glow(SplashShip::kEngineGlowName));
    }
};

TEST_F(SplashShipTest, WithAnimationsOffTheShipStandsStill) {
    ReturningPlayer();
    settings().SetValue(Setting::AnimationsActive, false);
    OpenMenu();
    for (int second = 0; second < 30; ++second) {
        Tick(1.0f, 0.1f);
        ASSERT_FLOAT_EQ(Ship().scale.x, SplashShip::kScale);
        ASSERT_FLOAT_EQ(Glow(SplashShip::kEngineGlowName).opacity, 1.0f);
        ASSERT_FLOAT_EQ(Glow(SplashShip::kCockpitGlowName).opacity, 1.0f);
    }
    EXPECT_FALSE(AnyLoop());
}

TEST_F(SplashShipTest, TheLoopsRunForeverWithinTheirBoundsUntilTheShipIsHidden) {
    ReturningPlayer();
    OpenMenu();
    ASSERT_TRUE(Looping(Ship()));
    float smallest = 1, engineLowest = 1, cockpitLowest = 1;
    // Long enough for every loop to start again several times.
    for (int step = 0; step < 60 * 40; ++step) {
        Tick(1.0f / 60);
        smallest = std::min(smallest, Ship().scale.x);
        engineLowest = std::min(engineLowest, Glow(SplashShip::kEngineGlowName).opacity);
        cockpitLowest = std::min(cockpitLowest, Glow(SplashShip::kCockpitGlowName).opacity);
        ASSERT_LE(Ship().scale.x, SplashShip::kScale + 1e-5f);
        ASSERT_GE(Ship().scale.x, SplashShip::kScaleSmall - 1e-5f);
        ASSERT_GE(Glow(SplashShip::kEngineGlowName).opacity, SplashShip::kEngineOpacityLow - 1e-5f);
    }
    EXPECT_LT(smallest, 0.14f);
    EXPECT_LT(engineLowest, 0.7f);
    EXPECT_LT(cockpitLowest, 0.5f) << "the cockpit blinked";
    EXPECT_TRUE(AnyLoop());

    // Leaving the main menu hides the ship and ends its loops; coming back starts them at rest.
    Menu().OnOptions();
    WaitForPanels();
    Node* ship = engine().Root()->FindIncludingInactive(SplashShip::kNodeName);
    EXPECT_FALSE(AnimationTarget::Of(*ship).HasAnimations());
    Menu().OnCloseOptions();
    WaitForPanels();
    EXPECT_TRUE(Looping(Ship()));
    EXPECT_TRUE(Looping(Glow(SplashShip::kEngineGlowName)));
    EXPECT_TRUE(Looping(Glow(SplashShip::kCockpitGlowName)));
}

}  // namespace
