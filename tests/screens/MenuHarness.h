#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/GameController.h"
#include "game/SavedGameCapture.h"
#include "persistence/AchievementManager.h"
#include "persistence/GameSettings.h"
#include "persistence/ISavedGameStore.h"
#include "screens/SplashController.h"
#include "services/SceneNames.h"
#include "services/Services.h"
#include "support/FakeGameServices.h"
#include "support/GameHarness.h"
#include "ui/PanelDialog.h"

// The menu scene on the in-memory test device, with game services that the test signs in and
// out of. Each test starts as a fresh installation; Relaunch starts the app again on the same
// device (settings and records kept).
class MenuHarness : public GameHarness {
protected:
    using Setting = GameSettings::Setting;
    using Difficulty = GameSettings::Difficulty;
    using Panel = SplashController::Panel;

    MenuHarness() { Relaunch(); }
    ~MenuHarness() override { runtime.reset(); }

    void Relaunch() {
        runtime.reset();
        runtime = std::make_unique<GameRuntime>(platform);
    }
    // A player who has seen the welcome and answered the game-services question.
    void ReturningPlayer() {
        settings().SetValue(Setting::FirstGame, false);
        settings().SetValue(Setting::SocialAuthenticated, false);
    }
    // Puts the menu scene up and runs its first frame.
    void OpenMenu() {
        LoadScene(SceneNames::kMenu);
        Tick(kStep);
    }
    SplashController& Menu() {
        auto* menu = engine().Root()->GetBehaviourInChildren<SplashController>();
        EXPECT_NE(menu, nullptr) << "not in the menu scene";
        return *menu;
    }
    std::optional<std::string> Dialog() { return Menu().ShownDialog(); }
    std::string DialogText() {
        Node* text = Find(PanelDialog::kTextName);
        return text ? text->graphic->text : std::string();
    }
    bool Shown(const std::string& name) { return Find(name) != nullptr; }
    // Ticks through a whole cross-fade of the panels.
    void WaitForPanels() { Tick(2 * SplashController::kFadeDuration + 0.05f); }
    // The game in progress written as the turn loop writes it, from a game scene that has just
    // dealt its first threats; the test is back at no scene afterwards.
    void SaveAGameInProgress() {
        LoadScene(SceneNames::kGamePhone);
        ASSERT_TRUE(RunUntil([this] { return CanTap(GameController::kInteractButtonName); }, 10));
        auto* controller = engine().Root()->GetBehaviourInChildren<GameController>();
        ASSERT_NE(controller, nullptr);
        services().savedGameStore->SerializeGameState(SavedGameCapture::Capture(*controller));
        engine().UnloadScene();
    }
    int Won3HardGames() {
        const AchievementStatus* status =
            services().Achievements().GetAchievementStatus(Achievement::Won3HardGames);
        return status ? status->Repetitions() : -1;
    }

    FakeGameServices gameServices;
    Platform platform{device->preferences, device->dataFolder, device->resources, device->random,
                      device->clockRandom, device->audio,      device->screen,    gameServices,
                      device->purchases,   device->log};
};
