/*
 * Plays whole batches of games without a window and reports them as one JSON line. Both entry
 * points end in the same Play helper, which turns the options into batch settings, hands them to
 * AutoplayBatch and folds each result into an AutoplaySummary. Narration and the summary go to the
 * output stream, stuck games to the error stream. The exit status comes from the summary's count
 * of stuck games.
 */
#include "app/AutoplayApp.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>

#include "app/AppPlatform.h"
#include "autoplay/AutoplayBatch.h"
#include "autoplay/AutoplaySummary.h"
#include "platform/DiskResources.h"
#include "platform/SeededRandom.h"

namespace {

int Play(const AppOptions& options, int games, bool narrate, std::ostream& out, std::ostream& err) {
    DiskResources resources(AppPlatform::FindResourceDir(options));
    AutoplayBatch::Settings batch;
    batch.games = games;
    // Without --seed the clock picks the first seed; the summary prints it, so the batch can be
    // played again.
    batch.firstSeed = options.seed ? *options.seed : SeededRandom::ClockSeed();
    batch.difficulty = options.ChosenDifficulty();
    // A narration is told in order, so a narrated batch plays on one thread.
    batch.jobs = narrate ? 1 : options.jobs;
    if (narrate) {
        // Shared by both callbacks below, which are copied into the batch and run after this block
        // has ended; a plain local would be gone by then.
        auto gameNumber = std::make_shared<int>(0);
        batch.onGameStart = [&out, gameNumber](int game, uint32_t seed) {
            *gameNumber = game;
            out << fmt::format("game {} with seed {}\n", game, seed);
        };
        batch.player.narrate = [&out, gameNumber, games](const std::string& line) {
            // A single game needs no prefix; in a longer batch each line starts with, say, "game 3
            // ".
            if (games > 1) out << "game " << *gameNumber << " ";
            out << line << "\n";
        };
    }

    AutoplaySummary summary;
    const auto start = std::chrono::steady_clock::now();
    // The callback takes no lock of its own, so the summary relies on not being updated by two
    // threads at once.
    AutoplayBatch::Play(resources, batch,
                        [&](int game, uint32_t seed, const AutoPlayer::Result& result) {
                            if (result.outcome == AutoPlayer::Outcome::Stuck) {
                                err << fmt::format("crewroll: game {} (seed {}) is stuck: {}\n",
                                                   game, seed, result.stuckReason);
                            }
                            summary.Add(result);
                        });
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    nlohmann::json line = summary.ToJson();
    line["difficulty"] = options.difficulty.empty() ? "default" : options.difficulty;
    line["seed"] = batch.firstSeed;
    // The figures of the wall clock; everything else depends only on the games played.
    line["wall_seconds"] = std::round(wall * 1000.0) / 1000.0;
    line["times_real_time"] = wall > 0 ? std::round(summary.GameSeconds() / wall) : 0.0;
    // Kept to one decimal: 100 games in 2.5 s give 40.0. A clock reading of zero yields 0 instead
    // of a division by zero.
    line["games_per_second"] = wall > 0 ? std::round(games / wall * 10.0) / 10.0 : 0.0;
    out << line.dump() << "\n";
    out.flush();
    return summary.Stuck() == 0 ? 0 : 1;
}

}  // namespace

int AutoplayApp::Run(const AppOptions& options, std::ostream& out, std::ostream& err) {
    return Play(options, options.autoplayGames, options.narrate, out, err);
}

int AutoplayApp::RunNarratedGame(const AppOptions& options, std::ostream& out, std::ostream& err) {
    // The count and the narration are fixed here, so autoplayGames and narrate in the options have
    // no effect on this path.
    return Play(options, 1, true, out, err);
}
