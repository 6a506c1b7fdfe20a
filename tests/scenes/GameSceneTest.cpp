/*
 * Checks which game scene a screen gets, and that the phone and tablet layouts keep the objects
 * other parts look up by name inside the visible area. Each layout test sets the fake device's
 * screen before loading a scene, then waits until the interact button can be tapped, because
 * positions are only meaningful once the scene is ready. The shared fixture works out what the
 * whole screen shows and compares the objects' world rectangles with it, allowing half a unit for
 * rounding.
 */
#include "game/DiceArea.h"
#include "game/GameController.h"
#include "game/ShipDie.h"
#include "platform/ViewFit.h"
#include "services/SceneNames.h"
#include "support/GameHarness.h"

namespace {

// The size in inches is the shorter side in pixels divided by the dots per inch, so 720 / 200 =
// 3.6 is a phone and 800 / 213 = 3.76 a tablet. These two cases hold the limit from both sides.
TEST(GameSceneChoice, TabletsHaveAShorterSideOfMoreThan3_7Inches) {
    struct Case {
        int width, height;
        float dpi;
        bool tablet;
        // Checked for phones too, since the size is computed for any screen. The width stays at
        // 750 up to 4.5 in and then grows by 100 per inch: 1536 / 264 = 5.82 in gives 750 + 131.8
        // = 881.8. The height is always 1000.
        float referenceWidth;  // of the tablet layout
    };
    const Case cases[] = {
        {1080, 1920, 400, false, 750},  // 2.7 in
        {720, 1280, 200, false, 750},   // 3.6 in
        {800, 1280, 213, true, 750},    // 3.76 in: wider than a phone, below 4.5 in
        {1536, 2048, 264, true, 750 + 100 * (1536 / 264.0f - 4.5f)},
        {2048, 1536, 264, true, 750 + 100 * (1536 / 264.0f - 4.5f)},  // landscape alike
    };
    for (const Case& c : cases) {
        ScreenMetrics screen;
        screen.widthPixels = c.width;
        screen.heightPixels = c.height;
        screen.dotsPerInch = c.dpi;
        EXPECT_EQ(SceneNames::IsTablet(screen), c.tablet) << c.width << "x" << c.height;
        EXPECT_STREQ(SceneNames::GameSceneFor(screen),
                     c.tablet ? SceneNames::kGameTablet : SceneNames::kGamePhone);
        Vec2 size = GameController::TabletReferenceSize(screen);
        EXPECT_NEAR(size.x, c.referenceWidth, 0.01f);
        EXPECT_EQ(size.y, 1000.0f);
    }
}

class GameSceneTest : public GameHarness {
protected:
    // What the whole screen shows, in layout units: the reference layout and the room
    // around it along the screen's longer side.
    Rect VisibleRect() {
        const Rect root = engine().Root()->WorldRect();
        const Vec2 visible = ViewFit::VisibleArea(
            engine().ReferenceSize(), {static_cast<float>(device->screen.widthPixels),
                                       static_cast<float>(device->screen.heightPixels)});
        // The visible area is centred on the root, so half of any surplus lies on each side and
        // the origin can be negative. A root 1000 high in a visible height of 1176 starts the
        // rectangle 88 above the root.
        return {root.x + (root.w - visible.x) * 0.5f, root.y + (root.h - visible.y) * 0.5f,
                visible.x, visible.y};
    }
    // Every object the tutorial and the other parts find by name, inside the screen, and
    // the column reaching from the screen's top edge to its bottom edge.
    void ExpectNamedObjectsOnScreen() {
        // Call this only after the scene is ready. A failed ASSERT leaves this helper, not the
        // test that called it.
        Rect screen = VisibleRect();
        EXPECT_NEAR(Find("TopBar")->WorldRect().y, screen.y, 0.5f);
        const Rect dice = Find("PlayerDice")->WorldRect();
        EXPECT_NEAR(dice.y + dice.h, screen.y + screen.h, 0.5f);
        for (const char* name :
             {"ShipDie01", "ShipDie02", "ShipDie03", "ShipDie04", "ShipDie05", "ShipDie06",
              "PlayerDice", "ShipDiceRowTop", "Indicators", "InteractButton", "PauseButton",
              "ThreatCounter", "RoundCounter", "EnemyScrollViewContent", "SectionCommanders",
              "SectionTactical", "SectionEngineering", "SectionScience", "SectionMedical"}) {
            Node* node = Find(name);
            ASSERT_NE(node, nullptr) << name;
            Rect r = node->WorldRect();
            EXPECT_GE(r.x, screen.x - 0.5f) << name;
            EXPECT_GE(r.y, screen.y - 0.5f) << name;
            EXPECT_LE(r.x + r.w, screen.x + screen.w + 0.5f) << name;
            EXPECT_LE(r.y + r.h, screen.y + screen.h + 0.5f) << name;
        }
        // The enemy die may be inactive at this moment, so it only has to exist and its place is
        // not checked.
        EXPECT_NE(engine().Root()->FindIncludingInactive("EnemyDie"), nullptr);
        // The dice do not overlap and keep their order.
        for (int i = 1; i < 6; ++i) {
            Rect a = Find("ShipDie0" + std::to_string(i))->WorldRect();
            Rect b = Find("ShipDie0" + std::to_string(i + 1))->WorldRect();
            EXPECT_LE(a.x + a.w, b.x + 0.5f) << i;
        }
    }
};

TEST_F(GameSceneTest, ThePhoneSceneHoldsEveryNamedObject) {
    device->screen.widthPixels = 1080;
    device->screen.heightPixels = 1920;
    device->screen.dotsPerInch = 400;
    LoadScene(SceneNames::kGamePhone);
    ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));
    // The screen has exactly the layout's shape at twice its size, so there is no room left over
    // around the layout.
    EXPECT_EQ(engine().ReferenceSize(), (Vec2{540, 960}));
    ExpectNamedObjectsOnScreen();
    EXPECT_TRUE(CanTap("PauseButton"));
}

TEST_F(GameSceneTest, TheTabletSceneIsWider) {
    device->screen.widthPixels = 1536;
    device->screen.heightPixels = 2048;
    device->screen.dotsPerInch = 264;
    LoadScene(SceneNames::kGameTablet);
    ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));
    EXPECT_NEAR(engine().ReferenceSize().x, 881.8f, 0.1f);
    EXPECT_EQ(engine().ReferenceSize().y, 1000.0f);
    ExpectNamedObjectsOnScreen();
}

// The phone scene takes its reference width from the screen as well: 881.8 here instead of 540.
// The dice row must then be centred on 440.9, which fails if it keeps its place from the narrow
// layout.
TEST_F(GameSceneTest, APhoneLayoutOnATabletIsWidenedAndStaysCentred) {
    device->screen.widthPixels = 1536;
    device->screen.heightPixels = 2048;
    device->screen.dotsPerInch = 264;
    LoadScene(SceneNames::kGamePhone);
    ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));
    EXPECT_NEAR(engine().ReferenceSize().x, 881.8f, 0.1f);
    Rect dice = Find("ShipDiceRowTop")->WorldRect();
    EXPECT_NEAR(dice.x + dice.w * 0.5f, engine().ReferenceSize().x * 0.5f, 0.5f);
    ExpectNamedObjectsOnScreen();
}

// The screen changes after the phone scene is loaded, and the choice is made from the engine's own
// platform data. This shows that the engine sees the new metrics rather than a copy taken at
// start.
TEST_F(GameSceneTest, TheGameSceneFollowsTheScreen) {
    LoadScene(SceneNames::kGamePhone);
    device->screen.widthPixels = 1536;
    device->screen.heightPixels = 2048;
    device->screen.dotsPerInch = 264;
    engine().LoadScene(SceneNames::GameSceneFor(engine().GetPlatform().screen));
    Tick(kStep);
    EXPECT_EQ(engine().SceneName(), SceneNames::kGameTablet);
}

}  // namespace
