#include "app/AutoplayApp.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <ostream>

#include "app/AppPlatform.h"
#include "autoplay/AutoplaySession.h"
#include "autoplay/AutoplaySummary.h"
#include "platform/DiskResources.h"
#include "platform/SeededRandom.h"

namespace {

int Play(const AppOptions& options, int games, bool narrate, std::ostream& out, std::ostream& err) {
    DiskResources resources(AppPlatform::FindResourceDir(options));
    AutoplaySession session(resources);
    session.SetDifficulty(options.ChosenDifficulty());
    const uint32_t seed = options.seed ? *options.seed : SeededRandom::ClockSeed();

    AutoplaySummary summary;
    int gameNumber = 0;
    AutoPlayer::Options playerOptions;
    if (narrate) {
        playerOptions.narrate = [&out, &gameNumber, games](const std::string& line) {
            if (games > 1) out << "game " << gameNumber << " ";
            out << line << "\n";
        };
    }
    session.SetPlayerOptions(playerOptions);

    const auto start = std::chrono::steady_clock::now();
    for (gameNumber = 0; gameNumber < games; ++gameNumber) {
        const uint32_t gameSeed = seed + static_cast<uint32_t>(gameNumber);
        if (narrate) out << fmt::format("game {} with seed {}\n", gameNumber, gameSeed);
        AutoPlayer::Result result = session.PlayGame(gameSeed);
        if (result.outcome == AutoPlayer::Outcome::Stuck) {
            err << fmt::format("crewroll: game {} (seed {}) is stuck: {}\n", gameNumber, gameSeed,
                               result.stuckReason);
        }
        summary.Add(result);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    nlohmann::json line = summary.ToJson();
    line["difficulty"] = options.difficulty.empty() ? "default" : options.difficulty;
    line["seed"] = seed;
    line["wall_seconds"] = std::round(wall * 1000.0) / 1000.0;
    line["times_real_time"] = wall > 0 ? std::round(summary.GameSeconds() / wall) : 0.0;
    out << line.dump() << "\n";
    out.flush();
    return summary.Stuck() == 0 ? 0 : 1;
}

}  // namespace

int AutoplayApp::Run(const AppOptions& options, std::ostream& out, std::ostream& err) {
    return Play(options, options.autoplayGames, options.narrate, out, err);
}

int AutoplayApp::RunNarratedGame(const AppOptions& options, std::ostream& out, std::ostream& err) {
    return Play(options, 1, true, out, err);
}
