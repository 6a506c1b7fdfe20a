#include <gtest/gtest.h>

#include "game/GameController.h"
#include "game/ShipDie.h"
#include "game/actions/IPlayerAction.h"
#include "game/actions/UndoManager.h"
#include "game/states/GameInteractionStateRoll.h"
#include "game/states/IGameInteractionState.h"
#include "screens/GameScreens.h"
#include "screens/PauseMenu.h"
#include "screens/QuickReference.h"
#include "services/AudioMaster.h"
#include "services/SceneNames.h"
#include "services/Services.h"
#include "support/GameHarness.h"
#include "ui/PopupController.h"
#include "ui/PopupPaths.h"
#include "ui/PopupWidgets.h"
#include "ui/PopupYesNo.h"

namespace {

using Strings = std::vector<std::string>;
using Reason = UndoManager::CantUndoReason;

// An action that counts its undos, named like a repair of 2.
class CountedAction : public IPlayerAction {
public:
    CountedAction(GameController& controller, ShipDie& die, int& undos)
        : IPlayerAction(controller, die), _undos(undos) {}
    std::string GetName() const override { return "tid.die_action.repairhull"; }
    std::optional<int32_t> GetParameter() const override { return 2; }

protected:
    void UndoImpl() override { ++_undos; }
    bool WasAssignedToShip() const override { return false; }

private:
    int& _undos;
};

// A targeting step in progress (choosing a threat, say).
class TargetingState : public IGameInteractionState {
public:
    using IGameInteractionState::IGameInteractionState;
    std::string Name() const override { return "TargetingState"; }
};

// A game controller with no board, one crew die and the popup stack: enough for the pause
// menu, which only reaches the game through the controller and its undo list.
class PauseMenuTest : public GameHarness {
protected:
    void SetUp() override {
        engine().RegisterScene("PauseTest", [this](Engine&) {
            auto root = std::make_unique<Node>("PauseTestRoot");
            root->CreateChild("AudioMaster").AddBehaviour<AudioMaster>();
            die = &root->CreateChild("ShipDie01").AddBehaviour<ShipDie>();
            controller = &root->CreateChild("GameController").AddBehaviour<GameController>();
            GameScreens::RegisterPopups(PopupController::Create(*root).Templates());
            root->CreateChild("GameScreens").AddBehaviour<GameScreens>();
            return root;
        });
        engine().RegisterScene(SceneNames::kMenu,
                               [](Engine&) { return std::make_unique<Node>("MenuStandIn"); });
        LoadScene("PauseTest");
        popups = Services::Of(engine()).popupController;
        Tick(kStep);  // the controller's scene start
        device->audio.TakePlayedNames();
    }

    PauseMenu* OpenMenu(const char* resource = PopupPaths::PauseMenu) {
        auto* menu = popups->ShowPopup<PauseMenu>(resource);
        if (menu) menu->Init(*controller);
        Tick(popups->DurationShow() + kStep);
        return menu;
    }
    void AddAction() {
        controller->GetUndoManager().AddLastAction(
            std::make_unique<CountedAction>(*controller, *die, undos));
    }
    Node* UndoLabel() { return PopupWidgets::LabelOf(*Find(PauseMenu::kButtonUndoName)); }
    void WaitForFades() { Tick(popups->DurationHide() + kStep); }

    GameController* controller = nullptr;
    ShipDie* die = nullptr;
    PopupController* popups = nullptr;
    int undos = 0;
};

TEST_F(PauseMenuTest, UndoButtonShowsWhatCanBeTakenBackOrWhyNot) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool usable;
        std::string label;
    };
    const Case cases[] = {
        {"nothing yet", [this] { controller->ResetInteractionState(); }, false, "Nothing to undo"},
        {"an action while assigning",
         [this] {
             controller->ResetInteractionState();
             AddAction();
         },
         true, "Undo: Repair hull (+2)"},
        {"an action but the roll phase",
         [this] {
             controller->SetInteractionState(
                 std::make_unique<GameInteractionStateRoll>(*controller));
             AddAction();
         },
         false, "Nothing to undo"},
        {"an action while a target is chosen",
         [this] {
             controller->SetInteractionState(std::make_unique<TargetingState>(*controller));
             AddAction();
         },
         false, "Finish or cancel the current action first"},
        {"a threat was defeated",
         [this] {
             controller->ResetInteractionState();
             controller->GetUndoManager().ClearLastActions(Reason::ThreatDefeated);
         },
         false, "Can't undo: a threat was defeated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller->GetUndoManager().ClearLastActions(Reason::NothingToUndo);
        c.arrange();
        OpenMenu();
        EXPECT_EQ(CanTap(PauseMenu::kButtonUndoName), c.usable);
        EXPECT_EQ(UndoLabel()->graphic->text, c.label);
        EXPECT_EQ(UndoLabel()->graphic->color,
                  c.usable ? (Color{1, 1, 1, 1}) : PopupWidgets::kGrayTextColor);
        popups->ClosePopup();
        WaitForFades();
    }
}

TEST_F(PauseMenuTest, UndoTakesTheLastActionBackAndClosesTheMenu) {
    controller->ResetInteractionState();
    AddAction();
    AddAction();
    OpenMenu();
    Tap(PauseMenu::kButtonUndoName);
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(controller->GetUndoManager().LastActionsCount(), 1);
    EXPECT_EQ(popups->PopupsCount(), 0);
    EXPECT_EQ(device->audio.TakePlayedNames(), Strings{"Rewind"});
    // The menu opened again offers the record before it.
    WaitForFades();
    OpenMenu();
    EXPECT_TRUE(CanTap(PauseMenu::kButtonUndoName));
    Tap(PauseMenu::kButtonUndoName);
    EXPECT_EQ(undos, 2);
    WaitForFades();
    OpenMenu();
    EXPECT_FALSE(CanTap(PauseMenu::kButtonUndoName));
}

TEST_F(PauseMenuTest, ContinueClosesWithAClickAndASecondPressDoesNothing) {
    auto* under = popups->ShowPopupYesNo("Underneath", {});
    PauseMenu* menu = OpenMenu();
    Tap(PauseMenu::kButtonContinueName);
    menu->Continue();  // the same press arriving twice must not close the popup beneath
    EXPECT_EQ(popups->TopPopup(), under);
    EXPECT_EQ(device->audio.TakePlayedNames(), Strings{"Click"});
}

TEST_F(PauseMenuTest, QuickReferenceOpensOverTheMenuScrollsAndClosesBackToIt) {
    PauseMenu* menu = OpenMenu();
    Tap(PauseMenu::kButtonQuickReferenceName);
    EXPECT_EQ(popups->OpenPopupNames(),
              (Strings{PopupPaths::PauseMenu, PopupPaths::QuickReference}));
    Tick(popups->DurationShow() + kStep);

    // Every section is there, translated, in reading order.
    Node* content = Find(QuickReference::kContentName);
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->Children().size(), QuickReference::kSections.size());
    EXPECT_EQ(content->Children()[0]->Name(), "QuickReference.goal");
    for (const auto& section : content->Children()) {
        EXPECT_EQ(section->graphic->text.rfind("<b>", 0), 0u) << section->Name();
    }
    Node* threatDie = Find("QuickReference.threatdie");
    EXPECT_NE(threatDie->graphic->text.find("1 to 6"), std::string::npos);

    // The summary is taller than its panel: dragging up scrolls it, never past either end.
    auto* reference = static_cast<QuickReference*>(popups->TopPopup());
    ASSERT_GT(reference->MaxScroll(), 0.0f);
    Rect view = Find(QuickReference::kScrollName)->WorldRect();
    Vec2 from{view.x + view.w / 2, view.y + view.h - 20};
    engine().QueueInput({InputEvent::Kind::PointerDown, from});
    Tick(kStep);
    for (int i = 1; i <= 6; ++i) {
        engine().QueueInput({InputEvent::Kind::PointerMove, {from.x, from.y - 50.0f * i}});
        Tick(kStep);
    }
    engine().QueueInput({InputEvent::Kind::PointerUp, {from.x, from.y - 300}});
    Tick(kStep);
    // The drag starts with the first move past the threshold: the list follows from there.
    EXPECT_NEAR(reference->Scroll(), std::min(250.0f, reference->MaxScroll()), 0.5f);
    EXPECT_EQ(popups->PopupsCount(), 2);  // a drag is no tap on the background
    reference->SetScroll(1e6f);
    EXPECT_FLOAT_EQ(reference->Scroll(), reference->MaxScroll());
    reference->SetScroll(-5);
    EXPECT_FLOAT_EQ(reference->Scroll(), 0.0f);
    // The mouse wheel over the list scrolls it as a drag does.
    InputEvent wheel{InputEvent::Kind::Wheel, view.Center()};
    wheel.scrollDelta = 120;
    engine().QueueInput(wheel);
    Tick(kStep);
    EXPECT_FLOAT_EQ(reference->Scroll(), std::min(120.0f, reference->MaxScroll()));

    device->audio.TakePlayedNames();
    Tap(QuickReference::kCloseName);
    EXPECT_EQ(popups->TopPopup(), menu);
    reference->OnClose();  // a second press on the closing popup leaves the menu open
    EXPECT_EQ(popups->TopPopup(), menu);
    EXPECT_EQ(device->audio.TakePlayedNames(), Strings{"Click"});
}

TEST_F(PauseMenuTest, MainMenuLoadsTheMenuScene) {
    OpenMenu();
    Tap(PauseMenu::kButtonMainMenuName);
    EXPECT_EQ(engine().SceneName(), SceneNames::kMenu);
}

TEST_F(PauseMenuTest, BackKeyClosesEitherPauseMenuAndNeverLeavesTheGame) {
    PauseMenu* menu = OpenMenu(PopupPaths::PauseMenu);
    EXPECT_FALSE(menu->CloseOnBack());
    Back();  // the controller closes the menu; the scene stays
    EXPECT_EQ(engine().SceneName(), "PauseTest");
    EXPECT_EQ(popups->PopupsCount(), 0);
    WaitForFades();

    // With no popup open the back key opens the back-key variant, and a second press closes
    // it again: the game goes on.
    Back();
    ASSERT_EQ(popups->OpenPopupNames(), Strings{PopupPaths::BackButton});
    auto* backMenu = static_cast<PauseMenu*>(popups->TopPopup());
    EXPECT_FALSE(backMenu->CloseOnBack());
    Tick(popups->DurationShow() + kStep);
    Back();
    EXPECT_EQ(engine().SceneName(), "PauseTest");
    EXPECT_EQ(popups->PopupsCount(), 0);
    WaitForFades();
    Back();  // and a third opens it once more
    EXPECT_EQ(popups->OpenPopupNames(), Strings{PopupPaths::BackButton});
}

TEST_F(PauseMenuTest, AClosedBackKeyMenuFadingOutDoesNotLeaveOnTheNextBackPress) {
    OpenMenu(PopupPaths::BackButton);
    Tap(PauseMenu::kButtonContinueName);
    Back();  // the menu is fading out: this press opens a new one instead
    EXPECT_EQ(engine().SceneName(), "PauseTest");
    EXPECT_EQ(popups->OpenPopupNames(), Strings{PopupPaths::BackButton});
}

}  // namespace
