#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "persistence/AchievementList.h"
#include "persistence/AchievementStatus.h"
#include "persistence/IAchievementListener.h"

class Engine;
class GameSettings;
class GameStats;
class Services;
struct Platform;

// Counts the player's progress on the 17 achievements and keeps it in "/achievements.save".
// The game's rules call the hooks (On...); while the player is signed in to the game services
// every step is reported there, otherwise a completion is announced by the scene's achievement
// shower. The run's one instance loads the file when it is made.
class AchievementManager {
public:
    // Receives the progress texts of an operation (the debug menu's log); may be empty.
    using DebugCallback = std::function<void(const std::string&)>;
    // What a custom victory needs to know of the stored custom-game parameters.
    struct CustomGameRules {
        bool SuddenDeath = false;
        int32_t ExcludedEnemies = 0;  // how many threats are left out
        int32_t NDontPanics = 0;
        int32_t NInitialThreats = 2;
    };
    using CustomRulesReader = std::function<CustomGameRules()>;

    AchievementManager(Platform& platform, GameSettings& settings, AchievementList config);
    ~AchievementManager();
    AchievementManager(const AchievementManager&) = delete;
    AchievementManager& operator=(const AchievementManager&) = delete;

    // --- Hooks of the game's rules ------------------------------------------------------------
    // A threat left the board defeated in a way that counts: the three defeated-threat counts.
    void OnThreatDefeated();
    // After damage was added to a threat and to the round's RoundDamageDealt: 7 in a round.
    void OnThreatDamaged(const GameStats& stats);
    // After a repair was added to the round's RoundHullRepaired: 5 in a round.
    void OnHullRepaired(const GameStats& stats);
    // After a return was added to the round's RoundDiceReturned: 3 in a round.
    void OnInfirmaryDiceReturned(const GameStats& stats);
    // A victory on Easy, Medium or Hard (the result popup).
    void OnGameWon(const GameStats& stats, int32_t score, int32_t rounds);
    // A custom victory (the result popup). Does not write the file: the next write takes it.
    void OnCustomGameWon();
    // A defeat, or a saved game abandoned for a new one: the run of Hard victories ends.
    void OnGameLost();

    // --- Queries ------------------------------------------------------------------------------
    // The first status (configuration entry) of `achievement`, or null.
    const AchievementStatus* GetAchievementStatus(Achievement achievement) const;
    const AchievementConfig* GetAchievementConfig(Achievement achievement) const;
    const std::vector<AchievementStatus>& Statuses() const { return _achievements; }
    const AchievementList& Config() const { return _achievementsConfig; }
    bool IsComplete(Achievement achievement) const;
    // A custom game whose parameters earn the Kobayashi Maru: sudden death, nothing left out,
    // no Don't Panic cards and at least 5 threats at the start.
    static bool MeetsKobayashiMaru(const CustomGameRules& rules);

    // --- Progress, sync and the debug menu ----------------------------------------------------
    // One repetition of `achievement` (unless it is complete and not repeatable), reported to
    // the game services or, when it completes while signed out, announced in the scene.
    void OnAchievementProgress(Achievement achievement);
    // Sets the count of `achievement` as a stored file would hold it (a script's fixture).
    void SetProgressForTesting(Achievement achievement, int32_t repetitions);
    // Merges the game services' progress with the local counts (after every sign-in).
    void SyncAchievements(const DebugCallback& debug = {});
    // Every count to 0; writes the file.
    void Clear();
    // Every count to at least its target; writes the file.
    void All();
    // Loads the file again, describing what it found.
    void DeserializeProgressDebug(const DebugCallback& debug);
    // Writes the statuses to the file.
    void SerializeProgress();

    // --- Scene objects ------------------------------------------------------------------------
    // The scene's notification area and achievements menu listen while they exist.
    void AddListener(IAchievementListener& listener);
    void RemoveListener(const IAchievementListener& listener);
    bool HasListener(const IAchievementListener& listener) const;
    // Where OnCustomGameWon reads the stored custom-game parameters; by default
    // CustomGameConfig::Deserialize (the defaults when the file is missing or broken).
    void SetCustomRulesReader(CustomRulesReader reader) { _customRulesReader = std::move(reader); }
    CustomGameRules ReadCustomRules() const;

private:
    void Load(const DebugCallback& debug);
    AchievementStatus* FindStatus(Achievement achievement);

    Platform& _platform;
    GameSettings& _settings;
    std::vector<AchievementStatus> _achievements;
    AchievementList _achievementsConfig;
    std::vector<IAchievementListener*> _listeners;
    CustomRulesReader _customRulesReader;
    // Answers of the game services that arrive after this manager is gone are dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
