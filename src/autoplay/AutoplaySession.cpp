#include "autoplay/AutoplaySession.h"

#include "game/GameController.h"
#include "platform/Log.h"
#include "platform/MemoryDataFolder.h"
#include "platform/MemoryPreferences.h"
#include "platform/NullAudioOutput.h"
#include "platform/OfflineGameServices.h"
#include "platform/OfflinePurchases.h"
#include "platform/Platform.h"
#include "platform/SeededRandom.h"
#include "scenes/GameRuntime.h"
#include "services/SceneNames.h"

AutoPlayer::Result AutoplaySession::PlayGame(uint32_t seed) const {
    // Settings and records live in memory, so no game sees another's saved game or best score
    // and nothing on disk is touched.
    MemoryPreferences preferences;
    MemoryDataFolder dataFolder;
    SeededRandom random(seed);
    SeededRandom clockRandom(seed ^ 0x9E3779B9u);
    NullAudioOutput audio;
    ScreenMetrics screen = _screen;
    OfflineGameServices gameServices;
    OfflinePurchases purchases;
    Log log;
    log.SetStderrThreshold(Log::Level::Error);
    Platform platform{preferences, dataFolder, _resources,   random,    clockRandom,
                      audio,       screen,     gameServices, purchases, log};

    GameRuntime runtime(platform);
    GameSettings& settings = runtime.services().settings;
    if (_difficulty) settings.SetDifficulty(*_difficulty);
    settings.SetValue(GameSettings::Setting::AnimationsActive, true);
    // Nobody listens: with music and sounds off, as a player may set them, no clip is made.
    settings.SetValue(GameSettings::Setting::MusicActive, false);
    settings.SetValue(GameSettings::Setting::SoundActive, false);
    Engine& engine = runtime.engine();
    if (!engine.LoadSceneNow(SceneNames::GameSceneFor(screen))) {
        AutoPlayer::Result failed;
        failed.outcome = AutoPlayer::Outcome::Stuck;
        failed.stuckReason = "the game scene could not be loaded";
        return failed;
    }
    if (_engineObserver) _engineObserver(&engine);
    AutoPlayer player(engine, _options);
    AutoPlayer::Result result = player.Play();
    if (_engineObserver) _engineObserver(nullptr);
    return result;
}
