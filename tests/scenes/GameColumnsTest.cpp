#include <gtest/gtest.h>

#include <string>

#include "game/GameController.h"
#include "game/popups/SelectionPrompt.h"
#include "platform/ViewFit.h"
#include "scenes/GameColumns.h"
#include "services/SceneNames.h"
#include "support/GameHarness.h"
#include "ui/PopupController.h"

namespace {

// The phone layout's sizes, as the scene builds it.
GameColumns::Sizes PhoneSizes() {
    GameColumns::Sizes s;
    s.columnWidth = 540;
    s.topBar = 64;
    s.shipHeight = 164;
    s.shipInset = 8;
    s.diceHeight = 212;
    s.columnGap = 16;
    s.pauseSide = 52;
    s.pauseMargin = 14;
    return s;
}

bool Inside(const Rect& r, Vec2 area) {
    return r.x >= -0.01f && r.y >= -0.01f && r.x + r.w <= area.x + 0.01f &&
           r.y + r.h <= area.y + 0.01f;
}

TEST(GameColumnsArrangeTest, OneColumnFromTopToBottomOrTwoSideBySideInALandscapeWindow) {
    const GameColumns::Sizes s = PhoneSizes();
    struct Case {
        const char* what;
        Vec2 area;
        bool twoColumns;
    };
    const Case cases[] = {
        {"the phone's own shape", {540, 960}, false},
        {"a tall window", {540, 1400}, false},
        {"a square-ish window", {1100, 960}, false},
        {"a 16:9 window", {1707, 960}, true},
        {"an ultra-wide window", {4000, 960}, true},
        {"a landscape window too narrow for two", {1000, 600}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameColumns::Arrangement a = GameColumns::Arrange(c.area, s);
        EXPECT_EQ(a.twoColumns, c.twoColumns);
        // The dice sit on the bottom edge with the ship panel right above them, and the top
        // bar on the top edge.
        EXPECT_FLOAT_EQ(a.dice.y + a.dice.h, c.area.y);
        EXPECT_FLOAT_EQ(a.ship.y + a.ship.h + s.gap, a.dice.y);
        EXPECT_FLOAT_EQ(a.threats.y, 0);
        // The ship panel lines up with the cards (the column less the same inset).
        EXPECT_FLOAT_EQ(a.ship.x - a.dice.x, s.shipInset);
        EXPECT_FLOAT_EQ(a.ship.w, s.columnWidth - 2 * s.shipInset);
        // The pause button is in the top bar, at its right end.
        EXPECT_FLOAT_EQ(a.pause.x + a.pause.w, a.threats.x + a.threats.w - s.pauseMargin);
        for (const Rect& r : {a.threats, a.ship, a.dice, a.pause}) EXPECT_TRUE(Inside(r, c.area));
        if (c.twoColumns) {
            EXPECT_FLOAT_EQ(a.threats.h, c.area.y) << "the cards get the full height";
            EXPECT_FLOAT_EQ(a.threats.x + a.threats.w + s.columnGap, a.dice.x);
            EXPECT_NEAR(a.threats.x, c.area.x - (a.dice.x + a.dice.w), 0.01f) << "centred";
        } else {
            EXPECT_FLOAT_EQ(a.threats.x, a.dice.x);
            EXPECT_FLOAT_EQ(a.threats.y + a.threats.h + s.gap, a.ship.y);
            EXPECT_NEAR(a.threats.x, (c.area.x - s.columnWidth) * 0.5f, 0.01f) << "centred";
        }
    }
    // The phone's own shape is the layout the scene was built with.
    GameColumns::Arrangement phone = GameColumns::Arrange({540, 960}, s);
    EXPECT_EQ(phone.threats, (Rect{0, 0, 540, 568}));
    EXPECT_EQ(phone.dice, (Rect{0, 748, 540, 212}));
}

TEST(GameColumnsArrangeTest, ATinyAreaKeepsEveryPieceAPositiveSize) {
    for (Vec2 area : {Vec2{1, 1}, Vec2{100, 50}, Vec2{540, 300}}) {
        GameColumns::Arrangement a = GameColumns::Arrange(area, PhoneSizes());
        EXPECT_GE(a.threats.h, PhoneSizes().topBar) << area.x << "x" << area.y;
        EXPECT_GT(a.ship.w, 0);
        EXPECT_GT(a.dice.h, 0);
    }
}

// The game scene on desktop windows of other shapes than its layout's.
class WideGameSceneTest : public GameHarness {
protected:
    void Screen(int width, int height, float dpi = 192) {
        device->screen.widthPixels = width;
        device->screen.heightPixels = height;
        device->screen.dotsPerInch = dpi;
        device->screen.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    }
    void Start() {
        LoadScene(SceneNames::GameSceneFor(device->screen));
        ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));
    }
    Rect Visible() {
        const Rect root = engine().Root()->WorldRect();
        const Vec2 v = ViewFit::VisibleArea(engine().ReferenceSize(),
                                            {static_cast<float>(device->screen.widthPixels),
                                             static_cast<float>(device->screen.heightPixels)});
        return {root.x + (root.w - v.x) * 0.5f, root.y + (root.h - v.y) * 0.5f, v.x, v.y};
    }
    Rect RectOf(const std::string& name) {
        Node* node = Find(name);
        EXPECT_NE(node, nullptr) << name;
        return node ? node->WorldRect() : Rect{};
    }
    static bool Covers(const Rect& outer, const Rect& inner) {
        return outer.x <= inner.x + 0.5f && outer.y <= inner.y + 0.5f &&
               outer.x + outer.w >= inner.x + inner.w - 0.5f &&
               outer.y + outer.h >= inner.y + inner.h - 0.5f;
    }
    void ExpectAllOnScreenAndTappable() {
        const Rect screen = Visible();
        for (const char* name : {"TopBar", "PauseButton", "EnemyScrollView", "ShipPanel",
                                 "PlayerDice", "InteractButton", "ShipDie01", "ShipDie06"}) {
            EXPECT_TRUE(Covers(screen, RectOf(name))) << name;
        }
        EXPECT_TRUE(CanTap("InteractButton"));
        EXPECT_TRUE(CanTap("PauseButton"));
        // No edge of the background and no undimmed band shows anywhere.
        EXPECT_TRUE(Covers(RectOf("Background"), screen));
        EXPECT_TRUE(Covers(RectOf(PopupController::kNodeName), screen));
        // The top bar, the cards and the ship panel share their edges.
        const Rect bar = RectOf("TopBar"), ship = RectOf("ShipPanel");
        Node* card = Find("EnemyScrollViewContent")->Children().front().get();
        const Rect cardRect = card->WorldRect();
        EXPECT_NEAR(bar.x, cardRect.x, 0.5f);
        EXPECT_NEAR(bar.w, cardRect.w, 0.5f);
        // Within its own column when there are two.
        EXPECT_NEAR(ship.x - RectOf("PlayerDice").x, cardRect.x - RectOf("ThreatArea").x, 0.5f);
        EXPECT_NEAR(ship.w, cardRect.w, 0.5f);
        if (!TwoColumns()) {
            EXPECT_NEAR(ship.x, cardRect.x, 0.5f);
        }
        // The enemy turn's line sits across the foot of the threat column, above the ship.
        const Rect log = Find("GameLayout")->FindIncludingInactive("EnemyTurnLog")->WorldRect();
        EXPECT_GE(log.x, cardRect.x - 0.5f);
        EXPECT_LE(log.x + log.w, cardRect.x + cardRect.w + 0.5f);
        EXPECT_GE(log.y, bar.y + bar.h - 0.5f);
        if (TwoColumns()) {
            EXPECT_LE(log.y + log.h, screen.y + screen.h);
        } else {
            EXPECT_LE(log.y + log.h, ship.y);
        }
        EXPECT_NEAR(bar.y, screen.y, 0.5f);
        const Rect dice = RectOf("PlayerDice");
        EXPECT_NEAR(dice.y + dice.h, screen.y + screen.h, 0.5f);
    }
    bool TwoColumns() { return Find("GameLayout")->GetBehaviour<GameColumns>()->TwoColumns(); }
};

TEST_F(WideGameSceneTest, ALandscapeWindowShowsTwoColumnsAndAResizeRearrangesThem) {
    Screen(1920, 1080);
    Start();
    EXPECT_EQ(engine().SceneName(), SceneNames::kGameTablet);
    EXPECT_TRUE(TwoColumns());
    ExpectAllOnScreenAndTappable();
    // The ship panel stands beside the cards, not below them.
    EXPECT_GT(RectOf("ShipPanel").x, RectOf("EnemyScrollView").x + RectOf("EnemyScrollView").w);

    // Resized to portrait mid-game: one column at the next frame.
    Screen(1080, 1920);
    Tick(kStep);
    EXPECT_FALSE(TwoColumns());
    ExpectAllOnScreenAndTappable();
}

TEST_F(WideGameSceneTest, APortraitTabletHasItsTopBarAtTheTopAndAPhoneWindowFitsEveryShape) {
    Screen(1200, 1920, 240);
    Start();
    EXPECT_EQ(engine().SceneName(), SceneNames::kGameTablet);
    ExpectAllOnScreenAndTappable();

    // A phone-sized window, narrow and then wide.
    for (Vec2 size : {Vec2{400, 700}, Vec2{1280, 700}, Vec2{700, 700}}) {
        Screen(static_cast<int>(size.x), static_cast<int>(size.y));
        LoadScene(SceneNames::kGamePhone);
        ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ExpectAllOnScreenAndTappable();
    }
}

// The selection prompts belong with the ship panel: in every window and after a resize they
// span the ship's part of its column, never the gap beside it nor the other column.
TEST_F(WideGameSceneTest, TheSelectionPromptsSpanTheShipPanelInEveryWindow) {
    struct Window {
        int width, height;
        float dpi;
        const char* scene;
    };
    for (const Window& window : {Window{1600, 900, 96, SceneNames::kGameTablet},
                                 Window{1920, 1080, 192, SceneNames::kGameTablet},
                                 Window{1920, 1080, 192, SceneNames::kGamePhone},
                                 Window{1080, 1920, 420, SceneNames::kGamePhone}}) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height) + " " +
                     window.scene);
        Screen(window.width, window.height, window.dpi);
        LoadScene(window.scene);
        ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));
        GameController& controller = *engine().Root()->GetBehaviourInChildren<GameController>();
        auto expectOverShip = [&](bool coverDice) {
            SelectionPrompt* prompt = controller.ShowSelectionPrompt(coverDice);
            ASSERT_NE(prompt, nullptr);
            Tick(kStep);
            const Rect shown = prompt->GetNode().WorldRect(), ship = RectOf("ShipPanel");
            EXPECT_NEAR(shown.x, ship.x, 0.5f) << "cover dice " << coverDice;
            EXPECT_NEAR(shown.w, ship.w, 0.5f) << "cover dice " << coverDice;
            EXPECT_TRUE(Covers(RectOf("PlayerDice"), shown));
            controller.CloseSelectionPrompt();
            Tick(0.5f);
        };
        expectOverShip(true);
        expectOverShip(false);
        // Turned to the other shape mid-game, the places follow the new columns.
        Screen(window.height, window.width, window.dpi);
        Tick(kStep);
        expectOverShip(true);
        expectOverShip(false);
    }
}

}  // namespace
