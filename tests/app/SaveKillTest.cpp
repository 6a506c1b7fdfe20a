/*
 * Checks that a saved game survives a process killed at an arbitrary moment. A first save is
 * written, then each round forks a child that keeps saving two different records to the same file,
 * kills it after a varying delay and loads the file in the parent. The load must succeed and equal
 * one of the two records. The parent waits for the child before reading, so nobody is writing at
 * that time.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "persistence/SerializationManager.h"
#include "platform/DiskDataFolder.h"
#include "support/TestPlatform.h"
#include "threats/ThreatArea.h"

namespace {

// Two saves of different lengths, so that a write cut anywhere cannot pass for either.
SerializedGame Save(bool full) {
    SerializedGame game;
    game.RoundNumber = full ? 9 : 2;
    game.GameStats = std::make_shared<GameStats>(true);
    std::vector<EnemyData::SerializedEnemy> deck =
        ThreatArea::SerializeEnemies(ThreatArea::BuildStandardDeck());
    game.TotalEnemies = static_cast<int32_t>(deck.size());
    // Both records have the first three enemies of the deck active, so it must hold at least
    // three. Only the full one lists the rest as pending, which makes its file longer.
    game.EnemiesActive.assign(deck.begin(), deck.begin() + 3);
    if (full) game.EnemiesPending.assign(deck.begin() + 3, deck.end());
    game.ShipDice.assign(6, {ShipDie::Face::None, ShipDie::State::None});
    return game;
}

// Saves the two records in turn until it is killed (or its parent is gone).
[[noreturn]] void SaveForever(const std::string& dir) {
    TestPlatform device;
    device.log.SetCapture(false);
    DiskDataFolder folder(dir, device.log);
    // The device's parts with a folder on disk in place of its own, so that saves reach real files
    // that outlive the process.
    Platform platform{device.preferences, folder,       device.resources, device.random,
                      device.clockRandom, device.audio, device.screen,    device.gameServices,
                      device.purchases,   device.log};
    const pid_t parent = ::getppid();
    const SerializedGame saves[] = {Save(true), Save(false)};
    // The parent's id changes once the parent has died, so the loop ends by itself instead of
    // leaving an orphan that writes on.
    for (unsigned i = 0; ::getppid() == parent; ++i) {
        SerializationManager::SerializeData<SerializationManager>(platform, saves[i % 2],
                                                                  SerializationManager::kFileName);
    }
    ::_exit(0);
}

TEST(SaveKillTest, KillingTheProcessDuringASaveLeavesTheOldOrTheNewFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("crewroll-savekill-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    TestPlatform device;
    device.log.SetStderrThreshold(static_cast<Log::Level>(100));
    DiskDataFolder folder(dir.string(), device.log);
    Platform platform{device.preferences, folder,       device.resources, device.random,
                      device.clockRandom, device.audio, device.screen,    device.gameServices,
                      device.purchases,   device.log};
    // A complete file must exist before the first kill; otherwise a child killed before its first
    // save would leave nothing to load.
    ASSERT_TRUE(SerializationManager::SerializeData<SerializationManager>(
        platform, Save(false), SerializationManager::kFileName));

    // The fixed seed repeats the same delays on every run, though where in a save each kill lands
    // still depends on scheduling.
    std::mt19937 random(99);
    int kills = 0;
    for (int round = 0; round < 30; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // Does not return, so the child cannot run on into the parent's half of the loop.
        if (child == 0) SaveForever(dir.string());
        // From 2 ms to just under 102 ms, to spread the kills over many points of the child's
        // work.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 100000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Counts only children ended by the signal. One that crashed or exited on its own leaves
        // the total below 30.
        kills += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 1 : 0;

        // Keeps the message shown by the assertion below to this round's load.
        device.log.ClearCaptured();
        std::optional<SerializedGame> saved = SerializationManager::LoadSavedData(platform);
        ASSERT_TRUE(saved) << "kill " << round << ": "
                           << (device.log.Captured().empty() ? "" : device.log.Captured().front());
        EXPECT_TRUE(*saved == Save(true) || *saved == Save(false)) << "kill " << round;
    }
    EXPECT_EQ(kills, 30);
    std::filesystem::remove_all(dir);
}

}  // namespace
