#pragma once

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/AudioMaster.h"
#include "services/Services.h"
#include "support/GameHarness.h"
#include "ui/PopupController.h"
#include "ui/PopupTemplates.h"
#include "ui/PopupWidgets.h"

// A small scene for the popup tests: a button that popups cover, the audio object, a popup
// controller whose background tap is counted, and the back key closing the top popup.
class PopupTestScene : public GameHarness {
protected:
    static constexpr const char* kScene = "PopupTest";
    static constexpr const char* kTestPopup = "TestPopup";

    // A plain popup: a panel with a close button, tagged so tests can tell instances apart.
    class TestPopup : public Behaviour {
    public:
        std::string tag;
    };

    // Closes the top popup on the back key, as the game scene does.
    class BackCloses : public Behaviour {
    public:
        void Update(float) override {
            if (!GetEngine().BackPressedThisFrame()) return;
            if (auto* popups = Services::Of(GetEngine()).popupController) popups->ClosePopup();
        }
    };

    void SetUp() override {
        engine().RegisterScene(kScene, [this](Engine&) {
            auto root = std::make_unique<Node>("PopupTestRoot");
            root->CreateChild("AudioMaster").AddBehaviour<AudioMaster>();
            Node& under = root->CreateChild("SceneButton");
            under.rect.sizeDelta = {200, 80};
            under.graphic = Graphic{};
            Button b;
            b.AddTapListener([this] { ++sceneTaps; });
            under.button = b;
            root->AddBehaviour<BackCloses>();
            PopupController& popups = PopupController::Create(*root);
            popups.Templates().Register(kTestPopup, [](Node& slot) -> Behaviour* {
                Node& panel = PopupWidgets::AddPanel(slot, "TestPopupPanel", {300, 200});
                PopupWidgets::AddButton(
                    panel, "TestPopupClose", "tid.close",
                    [&panel] { Services::Of(*panel.GetEngine()).popupController->ClosePopup(); },
                    PopupWidgets::ButtonStyle::Primary, {200, 64});
                return &panel.AddBehaviour<TestPopup>();
            });
            popups.SetBackgroundTapHandler([this] { ++backgroundTaps; });
            return root;
        });
        LoadScene(kScene);
        popups = Services::Of(engine()).popupController;
        ASSERT_NE(popups, nullptr);
        device->audio.TakePlayedNames();
    }

    TestPopup* Open(const std::string& tag) {
        auto* popup = popups->ShowPopup<TestPopup>(kTestPopup);
        if (popup) popup->tag = tag;
        return popup;
    }
    // A finger's tap at `point`, whatever lies there.
    void TapAt(Vec2 point) {
        engine().QueueInput({InputEvent::Kind::PointerDown, point});
        engine().QueueInput({InputEvent::Kind::PointerUp, point});
        engine().Tick(kStep);
    }
    // A tap on the dimmed background, clear of any panel.
    void TapBackground() { TapAt({12, 12}); }
    std::vector<std::string> Tags() {
        std::vector<std::string> tags;
        std::vector<TestPopup*> found;
        engine().Root()->GetBehavioursInChildren(found);
        for (auto* popup : found) {
            if (!popup->GetNode().IsDestroyed()) tags.push_back(popup->tag);
        }
        return tags;
    }
    int BusySlots() {
        int busy = 0;
        for (Node* slot : popups->Slots()) busy += slot->ActiveSelf() ? 1 : 0;
        return busy;
    }
    static Node& SlotOf(Behaviour& popup) { return *popup.GetNode().Parent(); }
    // A little more than each transition, so the frame that ends it has run.
    float ShowTime() const { return popups->DurationShow() + kStep; }
    float HideTime() const { return popups->DurationHide() + kStep; }

    PopupController* popups = nullptr;
    int backgroundTaps = 0;
    int sceneTaps = 0;
};
