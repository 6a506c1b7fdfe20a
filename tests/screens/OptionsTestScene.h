#pragma once

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "screens/OptionsMenu.h"
#include "services/AudioMaster.h"
#include "services/Services.h"
#include "support/FakeGameServices.h"
#include "support/FakePurchases.h"
#include "support/GameHarness.h"
#include "ui/PopupController.h"
#include "ui/PopupWidgets.h"
#include "ui/UIToggle.h"

// The options panel alone in a scene, as the menu scene holds it: the audio object, the
// panel and the popup stack with the options' popups, on a device whose game services and
// store the test controls (or the offline store of a device without one).
class OptionsTestScene : public GameHarness {
protected:
    static constexpr const char* kScene = "OptionsTest";
    static constexpr Vec2 kPhoneSize{540, 960};

    // The run goes before the device parts of this fixture that it uses.
    ~OptionsTestScene() override { runtime.reset(); }

    // Builds the scene with the panel `size` big (the device is made at the first call; a
    // later call loads a fresh scene on the same run).
    void LoadOptions(Vec2 size = kPhoneSize, bool offlineStore = false) {
        if (!runtime) {
            platform = std::make_unique<Platform>(Platform{
                device->preferences, device->dataFolder, device->resources, device->random,
                device->clockRandom, device->audio, device->screen, gameServices,
                offlineStore ? static_cast<IPurchases&>(device->purchases) : store, device->log});
            runtime = std::make_unique<GameRuntime>(*platform);
        }
        engine().SetReferenceSize({std::max(size.x, kPhoneSize.x), std::max(size.y, kPhoneSize.y)});
        engine().RegisterScene(kScene, [this, size](Engine&) {
            auto root = std::make_unique<Node>("OptionsTestRoot");
            root->graphic = Graphic::Panel(PopupWidgets::kDarkTextColor);
            root->CreateChild("AudioMaster").AddBehaviour<AudioMaster>();
            Node& panel = root->CreateChild(OptionsMenu::kNodeName);
            PopupWidgets::Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
            OptionsMenu::Build(
                panel, size,
                {[this] { ++closes; }, [this] { ++debugOpens; }, [this] { ++achievementOpens; }});
            PopupController& popups = PopupController::Create(*root);
            OptionsMenu::RegisterPopups(popups.Templates());
            return root;
        });
        LoadScene(kScene);
        panel = engine().Root()->Find(OptionsMenu::kNodeName);
        ASSERT_NE(panel, nullptr);
        menu = panel->GetBehaviour<OptionsMenu>();
        popups = services().popupController;
        device->audio.TakePlayedNames();
    }
    // Ends this run and starts the app again over the same settings and records.
    void Restart(Vec2 size = kPhoneSize) {
        runtime.reset();
        LoadOptions(size);
    }
    // Hides the panel and shows it again, as the menu does between its panels.
    void Reopen() {
        panel->SetActive(false);
        Tick(kStep);
        panel->SetActive(true);
        Tick(kStep);
    }
    bool IsOn(const char* toggleName) {
        Node* node = Find(toggleName);
        return node && node->GetBehaviour<UIToggle>()->IsOn();
    }
    bool Shown(const char* name) { return Find(name) != nullptr; }
    std::string LabelText(const char* buttonName) {
        Node* button = Find(buttonName);
        Node* label = button ? PopupWidgets::LabelOf(*button) : nullptr;
        return label ? label->graphic->text : "";
    }
    std::string Text(const std::string& name) {
        Node* node = Find(name);
        return node && node->graphic ? node->graphic->text : "";
    }
    float ShowTime() const { return popups->DurationShow() + kStep; }

    FakeGameServices gameServices;
    FakePurchases store;
    std::unique_ptr<Platform> platform;
    Node* panel = nullptr;
    OptionsMenu* menu = nullptr;
    PopupController* popups = nullptr;
    int closes = 0;
    int debugOpens = 0;
    int achievementOpens = 0;
};
