/*
 * Ties the shared services to the engine for one run and builds most of them on demand. The
 * constructor registers the object as the engine's game context, which Of casts back, and the
 * destructor withdraws it. Later calls to an accessor return the same instance.
 */
#include "services/Services.h"

#include <cassert>

#include "persistence/SerializationManager.h"
#include "platform/Engine.h"
#include "services/SocialUtils.h"

// The members initialise in declaration order, so the serialization manager exists before
// savedGameStore takes its pointer.
Services::Services(Platform& platformRef, Engine& engineRef)
    : platform(platformRef),
      engine(engineRef),
      settings(platformRef.preferences, &platformRef.log),
      serializationManager(std::make_unique<SerializationManager>(platformRef)),
      savedGameStore(serializationManager.get()) {
    engine.SetGameContext(this);
}

Services::~Services() {
    // Cleared only if still this object, so a context registered since by another is kept.
    if (engine.GameContext() == this) engine.SetGameContext(nullptr);
}

Services& Services::Of(Engine& engine) {
    assert(engine.GameContext() && "the services of the run were not made");
    return *static_cast<Services*>(engine.GameContext());
}

LocalizationManager& Services::Localization() {
    if (!_localization) {
        _localization = std::make_unique<LocalizationManager>(platform.resources, settings,
                                                              platform.screen, platform.log);
    }
    return *_localization;
}

GameConfigProvider& Services::GameConfig() {
    if (!_gameConfig) {
        _gameConfig = std::make_unique<GameConfigProvider>(platform.resources, platform.log);
    }
    return *_gameConfig;
}

// The first call also loads the game configuration, which supplies the achievement list.
AchievementManager& Services::Achievements() {
    if (!_achievements) {
        _achievements = std::make_unique<AchievementManager>(
            platform, settings, GameConfig().GameConfig().AchievementList);
    }
    return *_achievements;
}

HighScoreManager& Services::HighScores() {
    if (!_highScores) {
        // The leaderboard identifier is read from the configuration once, when the manager is
        // made.
        _highScores = std::make_unique<HighScoreManager>(
            platform, SocialUtils::LeaderboardId(GameConfig().GameConfig()));
    }
    return *_highScores;
}

SoundBank& Services::Sounds() {
    if (!_soundBank) _soundBank = std::make_unique<SoundBank>();
    return *_soundBank;
}

IAPManager& Services::IAP() {
    if (!_iap) _iap = std::make_unique<IAPManager>(platform.purchases, settings);
    return *_iap;
}
