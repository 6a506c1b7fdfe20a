#include <gtest/gtest.h>

#include "scenes/StateDump.h"
#include "services/Services.h"
#include "ui/PopupController.h"
#include "ui/PopupPaths.h"
#include "ui/PopupTestScene.h"
#include "ui/PopupYesNo.h"

namespace {

using PopupControllerTest = PopupTestScene;
using Strings = std::vector<std::string>;

TEST_F(PopupControllerTest, ShowFadesAndScalesTheSlotInAndCoversTheScene) {
    ASSERT_TRUE(CanTap("SceneButton"));
    TestPopup* popup = Open("A");
    ASSERT_NE(popup, nullptr);
    Node& slot = SlotOf(*popup);
    EXPECT_EQ(slot.Name(), "PopupBackground01");
    EXPECT_EQ(popups->PopupsCount(), 1);
    // The caller initialises the popup at once; nothing waits for the transition.
    EXPECT_FLOAT_EQ(slot.opacity, 0.0f);
    EXPECT_FLOAT_EQ(slot.scale.x, 0.8f);

    Tick(0.1f);
    EXPECT_GT(slot.opacity, 0.2f);
    EXPECT_LT(slot.opacity, 0.8f);
    EXPECT_GT(slot.scale.x, 0.8f);
    EXPECT_LT(slot.scale.x, 1.0f);
    Tick(ShowTime());
    EXPECT_FLOAT_EQ(slot.opacity, 1.0f);
    EXPECT_FLOAT_EQ(slot.scale.y, 1.0f);
    EXPECT_FALSE(CanTap("SceneButton"));
    EXPECT_TRUE(CanTap("TestPopupClose"));
}

TEST_F(PopupControllerTest, CloseLeavesTheStackAtOnceAndFreesTheSlotWhenTheFadeEnds) {
    TestPopup* popup = Open("A");
    Node& slot = SlotOf(*popup);
    Tick(ShowTime());
    Tap("TestPopupClose");
    EXPECT_EQ(popups->PopupsCount(), 0);
    EXPECT_TRUE(slot.ActiveSelf());  // still fading out
    EXPECT_EQ(Tags(), Strings{"A"});
    EXPECT_FALSE(CanTap("SceneButton"));  // the closing popup still covers the scene
    Tick(HideTime());
    EXPECT_FALSE(slot.ActiveSelf());
    EXPECT_TRUE(Tags().empty());
    EXPECT_FLOAT_EQ(slot.scale.x, 0.8f);  // hiding ended the scale tween at its end
    EXPECT_TRUE(CanTap("SceneButton"));
    Tap("SceneButton");
    EXPECT_EQ(sceneTaps, 1);
}

TEST_F(PopupControllerTest, TwoQuickClosesCloseTheTwoTopPopupsFromTheTop) {
    Open("A");
    Open("B");
    Open("C");
    Tick(ShowTime());
    ASSERT_EQ(popups->OpenPopupNames().size(), 3u);

    Back();
    EXPECT_EQ(static_cast<TestPopup*>(popups->TopPopup())->tag, "B");
    Back();  // the next frame: C is still fading out
    EXPECT_EQ(static_cast<TestPopup*>(popups->TopPopup())->tag, "A");
    EXPECT_EQ(popups->PopupsCount(), 1);
    EXPECT_EQ(BusySlots(), 3);
    Tick(HideTime());
    EXPECT_EQ(Tags(), Strings{"A"});
    EXPECT_EQ(BusySlots(), 1);

    // Closing with nothing open closes nothing (the last background can still be tapped).
    popups->ClosePopup();
    popups->ClosePopup();
    EXPECT_EQ(popups->PopupsCount(), 0);
    Tick(HideTime());
    popups->ClosePopup();
    EXPECT_EQ(BusySlots(), 0);
}

TEST_F(PopupControllerTest, PopupOpenedDuringAnotherFadeTakesAnotherSlotAndStays) {
    TestPopup* a = Open("A");
    Tick(ShowTime());
    Node& slotA = SlotOf(*a);
    popups->ClosePopup();
    Tick(0.05f);
    TestPopup* b = Open("B");
    ASSERT_NE(b, nullptr);
    Node& slotB = SlotOf(*b);
    EXPECT_NE(&slotA, &slotB);
    Tick(HideTime());
    EXPECT_FALSE(slotA.ActiveSelf());
    EXPECT_TRUE(slotB.ActiveSelf());
    EXPECT_EQ(Tags(), Strings{"B"});
    Tick(ShowTime());
    EXPECT_FLOAT_EQ(slotB.opacity, 1.0f);
    EXPECT_EQ(popups->PopupsCount(), 1);
    EXPECT_TRUE(CanTap("TestPopupClose"));
}

TEST_F(PopupControllerTest, AFreedSlotIsReusedAndItsPopupIsDrawnOnTop) {
    TestPopup* a = Open("A");
    Node* first = &SlotOf(*a);
    popups->ClosePopup();
    Open("B");  // slot 2, while A fades in slot 1
    Tick(HideTime() + ShowTime());
    TestPopup* c = Open("C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(&SlotOf(*c), first);
    EXPECT_EQ(popups->OpenPopupNames(), (Strings{kTestPopup, kTestPopup}));
    EXPECT_EQ(static_cast<TestPopup*>(popups->TopPopup())->tag, "C");
    Tick(ShowTime());
    // C sits in the lower slot of the list but must cover B: the button that a finger
    // reaches is C's.
    Vec2 closeC = c->GetNode().Find("TestPopupClose")->WorldRect().Center();
    Node* top = engine().TapTarget(closeC);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->IsDescendantOf(c->GetNode()));
    TapAt(closeC);
    EXPECT_EQ(static_cast<TestPopup*>(popups->TopPopup())->tag, "B");
}

TEST_F(PopupControllerTest, BackgroundTapReachesTheHandlerOnlyOutsideTheTopPanel) {
    Open("A");
    Tick(ShowTime());
    TapBackground();
    EXPECT_EQ(backgroundTaps, 1);
    // A tap on the panel itself, away from its button, does nothing.
    Vec2 panel = Find("TestPopupPanel")->WorldRect().Center();
    TapAt({panel.x, panel.y - 80});
    EXPECT_EQ(backgroundTaps, 1);
    EXPECT_EQ(popups->PopupsCount(), 1);
    EXPECT_EQ(sceneTaps, 0);

    // A closing popup takes no more taps: neither its buttons nor its background.
    popups->ClosePopup();
    TapBackground();
    EXPECT_EQ(backgroundTaps, 1);
    EXPECT_FALSE(CanTap("TestPopupClose"));
}

TEST_F(PopupControllerTest, WhenEverySlotIsBusyAClosingSlotIsTakenElseNothingOpens) {
    const size_t slots = popups->Slots().size();
    for (size_t i = 0; i < slots; ++i) ASSERT_NE(Open("P" + std::to_string(i)), nullptr);
    device->log.ClearCaptured();
    EXPECT_EQ(Open("Extra"), nullptr);
    EXPECT_TRUE(device->log.HasCaptured("No free popup slot"));
    EXPECT_EQ(popups->PopupsCount(), static_cast<int32_t>(slots));

    popups->ClosePopup();  // the top one starts to fade: its slot may be taken at once
    TestPopup* extra = Open("Extra");
    ASSERT_NE(extra, nullptr);
    Tick(HideTime());
    EXPECT_TRUE(SlotOf(*extra).ActiveSelf());
    EXPECT_EQ(Tags().size(), slots);
    EXPECT_EQ(static_cast<TestPopup*>(popups->TopPopup())->tag, "Extra");
}

TEST_F(PopupControllerTest, UnknownTemplateOrWrongTypeOpensNothingAndSaysWhy) {
    EXPECT_EQ(popups->ShowPopup<TestPopup>("NoSuchPopup"), nullptr);
    EXPECT_TRUE(device->log.HasCaptured("No popup template named NoSuchPopup"));
    EXPECT_EQ(popups->ShowPopup<PopupYesNo>(kTestPopup), nullptr);
    EXPECT_TRUE(device->log.HasCaptured("not of the type"));
    // A popup its caller cannot initialise is not left on screen.
    EXPECT_EQ(popups->PopupsCount(), 0);
    EXPECT_EQ(BusySlots(), 0);
}

TEST_F(PopupControllerTest, WithAnimationsOffTransitionsEndAtTheNextFrame) {
    settings().SetValue(GameSettings::Setting::AnimationsActive, false);
    TestPopup* popup = Open("A");
    Node& slot = SlotOf(*popup);
    Tick(kStep);
    EXPECT_FLOAT_EQ(slot.opacity, 1.0f);
    popups->ClosePopup();
    Tick(kStep);
    EXPECT_FALSE(slot.ActiveSelf());
}

TEST_F(PopupControllerTest, DumpListsTheOpenPopupsTopLastWithoutClosingOnes) {
    EXPECT_EQ(StateDump::Build(engine())["popups"], nlohmann::json::array());
    Open("A");
    popups->ShowPopupYesNo("Sure?", {});
    Open("B");
    popups->ClosePopup();
    EXPECT_EQ(StateDump::Build(engine())["popups"],
              (nlohmann::json{kTestPopup, PopupPaths::YesNo}));
}

TEST_F(PopupControllerTest, TheSceneInstanceEndsWithItsScene) {
    EXPECT_EQ(Services::Of(engine()).popupController, popups);
    Open("A");
    engine().UnloadScene();
    EXPECT_EQ(Services::Of(engine()).popupController, nullptr);
}

}  // namespace
