#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "autoplay/AutoPlayer.h"
#include "persistence/GameSettings.h"

class IResources;

// Plays a batch of auto-played games, game i with seed firstSeed + i, on several threads.
// Every game runs in its own session (its own runtime, engine, settings, records and
// generators), so a game plays the same on any thread; the results are handed over in game
// order, one at a time, so that whatever adds them up gets the same figures for any number
// of threads.
//     AutoplayBatch::Settings settings;
//     settings.games = 100;
//     AutoplayBatch::Play(resources, settings, [&](int, uint32_t, const AutoPlayer::Result& r) {
//         summary.Add(r);
//     });
class AutoplayBatch {
public:
    struct Settings {
        int games = 1;
        uint32_t firstSeed = 0;
        // Threads; 0 or less means one per core. Never more than there are games.
        int jobs = 0;
        std::optional<GameSettings::Difficulty> difficulty;
        AutoPlayer::Options player;
        // Called on the playing thread before each game (narration headers, with one job).
        std::function<void(int gameNumber, uint32_t seed)> onGameStart;
    };
    using ResultHandler =
        std::function<void(int gameNumber, uint32_t seed, const AutoPlayer::Result& result)>;

    // Plays every game and returns once all have ended. `resources` is read from every
    // thread at once, so it must not change while the batch runs. An error thrown by a game
    // stops the batch and is thrown again here.
    static void Play(IResources& resources, const Settings& settings,
                     const ResultHandler& onResult);

    // The threads Play uses for `jobs` (0: one per core) and `games`.
    static int ThreadCount(int jobs, int games);
};
