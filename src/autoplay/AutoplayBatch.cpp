/*
 * Plays a run of seeded games on one or more threads and hands the results over in game order.
 * Workers draw game numbers from an atomic counter, each with its own session, and park finished
 * results in a map under a mutex. The first exception stops the run and is rethrown to the caller
 * after the threads are joined.
 */
#include "autoplay/AutoplayBatch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "autoplay/AutoplaySession.h"

int AutoplayBatch::ThreadCount(int jobs, int games) {
    // The hardware count may be 0 when unknown, hence the floor of 1. With 8 hardware threads, 3
    // games get 3 threads.
    if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(games, 1, jobs);
}

void AutoplayBatch::Play(IResources& resources, const Settings& settings,
                         const ResultHandler& onResult) {
    if (settings.games <= 0) return;
    const int threads = ThreadCount(settings.jobs, settings.games);

    std::mutex mutex;
    // Results that ended before an earlier game did wait here until it has been handed over.
    std::map<int, AutoPlayer::Result> waiting;
    int nextToHand = 0;
    std::atomic<int> nextToPlay{0};
    std::exception_ptr error;

    auto work = [&] {
        AutoplaySession session(resources);
        session.SetDifficulty(settings.difficulty);
        session.SetPlayerOptions(settings.player);
        for (;;) {
            const int game = nextToPlay.fetch_add(1);
            if (game >= settings.games) return;
            const uint32_t seed = settings.firstSeed + static_cast<uint32_t>(game);
            try {
                if (settings.onGameStart) settings.onGameStart(game, seed);
                AutoPlayer::Result result = session.PlayGame(seed);
                std::lock_guard<std::mutex> lock(mutex);
                if (error) return;  // nothing more is handed over after an error
                waiting.emplace(game, std::move(result));
                // If game 2 ends first it waits; game 0 is handed over at once, and game 1 then
                // releases both 1 and 2. The handler runs under the lock, so its calls never
                // overlap.
                while (!waiting.empty() && waiting.begin()->first == nextToHand) {
                    onResult(nextToHand, settings.firstSeed + static_cast<uint32_t>(nextToHand),
                             waiting.begin()->second);
                    waiting.erase(waiting.begin());
                    ++nextToHand;
                }
            } catch (...) {
                // Unwinding has already released the lock taken in the try block, so locking again
                // cannot deadlock.
                std::lock_guard<std::mutex> lock(mutex);
                if (!error) error = std::current_exception();
                nextToPlay = settings.games;  // the other threads stop after their game
                return;
            }
        }
    };

    if (threads == 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        pool.reserve(static_cast<size_t>(threads));
        for (int i = 0; i < threads; ++i) {
            try {
                pool.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // the system gives no more threads: those made play every game
            }
        }
        if (pool.empty()) work();
        // The workers use this function's locals by reference, so they must end before it returns
        // or rethrows.
        for (std::thread& t : pool) t.join();
    }
    if (error) std::rethrow_exception(error);
}
