// Dragging a crew die with the mouse, through SDL's events and the input translator, on a
// screen whose points are not layout units.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "app/ScriptRunner.h"
#include "game/DiceArea.h"
#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"
#include "game/ShipDie.h"
#include "game/actions/UndoManager.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/sdl/Canvas.h"
#include "platform/sdl/InputTranslator.h"
#include "scenes/GameRuntime.h"
#include "support/TestPlatform.h"
#include "ui/Draggable.h"

namespace {

// A window of 1080 x 960 points on a 2160 x 1920 pixel output: the 540 x 960 layout fills the
// height, with bars left and right, and one layout unit is two pixels.
class DragInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.pixelsPerPointX = window.pixelsPerPointY = 2.0f;
        window.widthPoints = 1080;
        window.heightPoints = 960;
    }

    // Starts a game with `deck` (its first cards on the board) and the crew showing `faces`.
    void StartGame(const std::string& deck, const std::string& faces) {
        for (const std::string& line :
             {std::string("set DragAndDrop 1"), std::string("scene Scenes/MainScenePhone"),
              "deck " + deck, "next-faces " + faces, std::string("wait-until InteractButton 10"),
              std::string("tick 1"), std::string("tap InteractButton"),
              std::string("wait-until ShipDie01 5"), std::string("tick 1")}) {
            ASSERT_EQ(runner.RunLine(line), "") << line;
        }
        canvas = Canvas(Engine().ReferenceSize(), 2160, 1920);
    }

    ::Engine& Engine() { return runtime.engine(); }
    GameController& Controller() {
        return *Engine().Root()->GetBehaviourInChildren<GameController>();
    }
    ShipDie& Die(int number) {
        return *Controller().diceArea()->dice.at(static_cast<size_t>(number - 1));
    }
    Indicators& Bars() { return *Controller().shipArea()->GetIndicators(); }

    // The window point over a layout position.
    SDL_Point ToPoints(Vec2 layout) const {
        Vec2 pixels = canvas.ToPixels(layout);
        return {static_cast<int>(std::lround(pixels.x / window.pixelsPerPointX)),
                static_cast<int>(std::lround(pixels.y / window.pixelsPerPointY))};
    }
    // Sends one SDL mouse event at a layout position and runs a frame.
    void Mouse(Uint32 type, Vec2 layout) {
        SDL_Point p = ToPoints(layout);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = p.x;
            e.motion.y = p.y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = p.x;
            e.button.y = p.y;
        }
        std::vector<InputEvent> events;
        translator.Translate(e, canvas, window, events);
        for (const InputEvent& event : events) Engine().QueueInput(event);
        runner.Advance(runner.Step());
    }
    void Press(Vec2 p) { Mouse(SDL_MOUSEBUTTONDOWN, p); }
    void MoveTo(Vec2 from, Vec2 to, int steps = 8) {
        for (int i = 1; i <= steps; ++i)
            Mouse(SDL_MOUSEMOTION, from + (to - from) * (i / float(steps)));
    }
    void Release(Vec2 p) { Mouse(SDL_MOUSEBUTTONUP, p); }

    TestPlatform device;
    GameRuntime runtime{device.platform};
    std::ostringstream out;
    std::ostringstream err;
    ScriptRunner runner{runtime, out, err};
    Canvas canvas;
    InputTranslator::Window window;
    InputTranslator translator;
};

TEST_F(DragInputTest, AnEngineeringDieDroppedOnTheHullWithTheMouseRepairsIt) {
    StartGame("EnemyShipData:tid.enemy.bomber:3:1:- EnemyShipData:tid.enemy.corsair:9:1:-",
              "Engineering Tactical Tactical Tactical Tactical Tactical");
    Bars().SetHullForTesting(5);
    Vec2 from = Die(1).GetNode().WorldRect().Center();
    Vec2 hull = Bars().DropZoneHull()->WorldRect().Center();
    Press(from);
    MoveTo(from, hull);
    EXPECT_EQ(Engine().DraggedNode(), &Die(1).GetNode());
    EXPECT_TRUE(Bars().DropZoneHull()->ActiveInHierarchy());
    // The die's centre is under the pointer, in layout units.
    Vec2 centre = Die(1).GetNode().WorldRect().Center();
    EXPECT_NEAR(centre.x, hull.x, 1.0f);
    EXPECT_NEAR(centre.y, hull.y, 1.0f);
    Release(hull);
    runner.Advance(0.5f);
    EXPECT_EQ(Bars().HpHull(), 6);
    EXPECT_EQ(Die(1).GetState(), ShipDie::State::Used);
    EXPECT_EQ(Controller().GetUndoManager().LastActionsCount(), 1);
    EXPECT_FALSE(Bars().DropZoneHull()->ActiveInHierarchy());
    // Back in the row; it passed its neighbours on the way to the hull, so it sits where its
    // placeholder ended.
    Vec2 home = Die(1).GetNode().WorldRect().Center();
    EXPECT_EQ(Die(1).GetNode().Parent()->Name(), "ShipDiceRowTop");
    EXPECT_NEAR(home.y, from.y, 1e-3f);
}

TEST_F(DragInputTest, ABlockedDieKeepsItsThirtyUnitLeashOnAScaledScreen) {
    // Comms Offline blocks the Commander face.
    StartGame("EnemyCommsOfflineData EnemyShipData:tid.enemy.corsair:9:1:-",
              "Commander Tactical Tactical Tactical Tactical Tactical");
    ASSERT_TRUE(Die(1).Draggable().Active);
    ASSERT_TRUE(Die(1).Draggable().Blocked);
    Vec2 from = Die(1).GetNode().WorldRect().Center();
    Press(from);
    MoveTo(from, from + Vec2{200, 150});  // 250 layout units away, 500 pixels
    Vec2 centre = Die(1).GetNode().WorldRect().Center();
    EXPECT_NEAR(std::hypot(centre.x - from.x, centre.y - from.y), Draggable::kLeashRadius, 1.0f);
    EXPECT_NEAR(centre.x - from.x, 24.0f, 1.0f);
    Release(from + Vec2{200, 150});
    runner.Advance(0.5f);
    EXPECT_EQ(Die(1).GetState(), ShipDie::State::None);
    centre = Die(1).GetNode().WorldRect().Center();
    EXPECT_NEAR(centre.x, from.x, 1e-3f);
    EXPECT_NEAR(centre.y, from.y, 1e-3f);
}

}  // namespace
