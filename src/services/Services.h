#pragma once

#include <memory>

#include "persistence/AchievementManager.h"
#include "persistence/GameConfigProvider.h"
#include "persistence/GameSettings.h"
#include "persistence/HighScoreManager.h"
#include "platform/Platform.h"
#include "services/IAPManager.h"
#include "services/LocalizationManager.h"
#include "services/SoundBank.h"

class AudioMaster;
class PopupController;
class Engine;
class ISavedGameStore;
class SerializationManager;
class TutorialGates;

// The shared services of one run of the game: made by the app (or a test harness) before the
// first scene and destroyed after the last, so nothing is a hidden global and every test
// starts fresh. Scene objects that act as "the scene's one instance" register here when their
// scene starts.
class Services {
public:
    Services(Platform& platform, Engine& engine);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The services of the run that `engine` belongs to: the one way a behaviour reaches a
    // shared service.
    static Services& Of(Engine& engine);

    // The shared services of the run, each made (and loaded) on first use.
    LocalizationManager& Localization();
    // The achievement configuration resource ("Data/GameConfig").
    GameConfigProvider& GameConfig();
    AchievementManager& Achievements();
    HighScoreManager& HighScores();
    // The run's sound clips.
    SoundBank& Sounds();
    // The tip jar's store.
    IAPManager& IAP();
    // Expires when these services are destroyed: the answer of a platform service that comes
    // after the end of the run checks it and is dropped.
    std::weak_ptr<void> Lifetime() const { return _lifetime; }

    Platform& platform;
    Engine& engine;
    GameSettings settings;
    // The process-wide "game loading" flag: true until the main menu is first shown.
    bool gameLoading = true;
    // The current scene's audio object while it exists (AudioMaster::Play uses it).
    AudioMaster* audioMaster = nullptr;
    // The current scene's popup stack while it exists .
    PopupController* popupController = nullptr;
    // The game scene's tutorial gates while that scene runs.
    TutorialGates* tutorialManager = nullptr;
    // The saved game in the data folder ("/game.save"), made with the services.
    std::unique_ptr<SerializationManager> serializationManager;
    // Where the game is saved and resumed from: the serialization manager unless a test
    // plugs in another store; when null the game starts new and is never saved.
    ISavedGameStore* savedGameStore = nullptr;

private:
    std::shared_ptr<bool> _lifetime = std::make_shared<bool>(true);
    std::unique_ptr<LocalizationManager> _localization;
    std::unique_ptr<GameConfigProvider> _gameConfig;
    std::unique_ptr<AchievementManager> _achievements;
    std::unique_ptr<HighScoreManager> _highScores;
    std::unique_ptr<SoundBank> _soundBank;
    std::unique_ptr<IAPManager> _iap;
};
