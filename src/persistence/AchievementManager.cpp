/*
 * Counts achievement repetitions in memory and advances them from game events through one common
 * step, which also reports to the game services or tells the listeners. The counts are loaded when
 * the manager is made and completed from the configuration; a step needs both a status and a
 * configuration entry. The step itself does not write the file, so the hooks save once after their
 * last step, except for a custom win. A sync compares local and online percentages and keeps the
 * higher, within the limits of the configuration's partial-sync flag.
 */
#include "persistence/AchievementManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "persistence/AchievementRecords.h"
#include "persistence/CustomGameConfig.h"
#include "persistence/GameConfigProvider.h"
#include "persistence/GameSettings.h"
#include "persistence/GameStats.h"
#include "platform/IDataFolder.h"
#include "platform/IGameServices.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace {

// Two percentages that differ by less than a float's rounding at their size count as equal.
bool Approximately(float a, float b) {
    // The tolerance grows with the larger value: near 100 it is about 0.0001, so 30 and 31 differ
    // while rounding noise does not. The denorm_min term keeps it above zero, without which two
    // zeros would fail the strict comparison.
    const float largest = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) <
           std::max(0.000001f * largest, std::numeric_limits<float>::denorm_min() * 8);
}

}  // namespace

AchievementManager::AchievementManager(Platform& platform, GameSettings& settings,
                                       AchievementList config)
    : _platform(platform), _settings(settings), _achievementsConfig(std::move(config)) {
    // Runs in the body because it needs the configuration already moved into its member to fill in
    // absent statuses.
    Load({});
}

AchievementManager::~AchievementManager() = default;

// --- Loading and saving --------------------------------------------------------------------

void AchievementManager::Load(const DebugCallback& debug) {
    auto send = [&debug](const std::string& text) {
        if (debug) debug(text);
    };
    send("Loading achievements :D");
    // Used for the log line only; what gets loaded depends on the result of Read.
    const bool exists = _platform.dataFolder.Exists(AchievementRecords::kFileName);
    // A file that cannot be read counts as missing (the record logs why).
    _achievements = AchievementRecords::Read(_platform).value_or(std::vector<AchievementStatus>{});
    _platform.log.Info(fmt::format("Loaded achievements from {}, {}",
                                   _platform.dataFolder.PathOf(AchievementRecords::kFileName),
                                   exists));
    for (const AchievementStatus& status : _achievements) {
        send(fmt::format("    loaded {}, reps = {}", AchievementName(status.Achievement()),
                         status.Repetitions()));
    }
    // Every configured achievement gets a status; statuses the configuration lacks stay. The
    // completed list reaches the file with the next write.
    for (const AchievementConfig& config : _achievementsConfig.Achievements) {
        // This also keeps a repeated configuration entry from adding a second status, as the first
        // one is found by then.
        if (FindStatus(config.Achievement)) continue;
        _achievements.emplace_back(config.Achievement, 0);
        send(fmt::format("    added {} missing", AchievementName(config.Achievement)));
    }
}

void AchievementManager::SerializeProgress() {
    if (AchievementRecords::Write(_platform, _achievements)) {
        _platform.log.Info("Saved achievements to " +
                           _platform.dataFolder.PathOf(AchievementRecords::kFileName));
    }
}

void AchievementManager::DeserializeProgressDebug(const DebugCallback& debug) {
    // Replaces the counts in memory, so steps not yet written, such as a custom win's, are lost.
    Load(debug);
}

// --- Queries -------------------------------------------------------------------------------

AchievementStatus* AchievementManager::FindStatus(Achievement achievement) {
    // The returned pointer leads into the vector and holds only until Load replaces or extends it.
    for (AchievementStatus& status : _achievements) {
        if (status.Achievement() == achievement) return &status;
    }
    return nullptr;
}

const AchievementStatus* AchievementManager::GetAchievementStatus(Achievement achievement) const {
    // FindStatus only searches, so nothing is modified through the cast, and the pointer goes out
    // as const again.
    return const_cast<AchievementManager*>(this)->FindStatus(achievement);
}

const AchievementConfig* AchievementManager::GetAchievementConfig(Achievement achievement) const {
    return _achievementsConfig.Find(achievement);
}

void AchievementManager::SetProgressForTesting(Achievement achievement, int32_t repetitions) {
    for (AchievementStatus& status : _achievements) {
        if (status.Achievement() != achievement) continue;
        // The reset comes first so that the old count has no say in the new one. The file is not
        // written here.
        status.ResetProgress();
        status.SyncProgress(repetitions);
    }
}

bool AchievementManager::IsComplete(Achievement achievement) const {
    const AchievementStatus* status = GetAchievementStatus(achievement);
    const AchievementConfig* config = GetAchievementConfig(achievement);
    // An achievement without a status or a configuration entry counts as not complete.
    return status && config && status->IsComplete(config->TargetRepetitions);
}

bool AchievementManager::MeetsKobayashiMaru(const CustomGameRules& rules) {
    return rules.SuddenDeath && rules.ExcludedEnemies == 0 && rules.NDontPanics == 0 &&
           rules.NInitialThreats >= 5;
}

AchievementManager::CustomGameRules AchievementManager::ReadCustomRules() const {
    // A reader that has been set replaces the stored file altogether.
    if (_customRulesReader) return _customRulesReader();
    const CustomGameConfig stored = CustomGameConfig::Deserialize(_platform);
    CustomGameRules rules;
    rules.SuddenDeath = stored.SuddenDeath;
    rules.ExcludedEnemies = static_cast<int32_t>(stored.ExcludedEnemies.size());
    rules.NDontPanics = stored.NDontPanics;
    rules.NInitialThreats = stored.NInitialThreats;
    return rules;
}

// --- Progress ------------------------------------------------------------------------------

void AchievementManager::OnAchievementProgress(Achievement achievement) {
    const AchievementConfig* config = GetAchievementConfig(achievement);
    AchievementStatus* status = FindStatus(achievement);
    if (!config || !status) return;  // an achievement without configuration cannot advance
    const int32_t target = config->TargetRepetitions;
    // Taken before the count moves, so that the completing step can be told from later ones: with
    // a target of 10, the step from 9 to 10 is announced, but a repeatable achievement's step to
    // 11 is not.
    const bool wasComplete = status->IsComplete(target);
    if (wasComplete && !config->Repeatable) return;
    status->RepetitionCompleted();

    IGameServices& services = _platform.gameServices;
    if (services.IsAuthenticated()) {
        // The game services show their own banner; their answer is not awaited.
        const double percent = static_cast<double>(status->Repetitions()) * 100.0 / target;
        // The percentage is not capped here: 5 of 10 repetitions report 50, and a repeatable
        // achievement at 11 of 10 reports 110.
        services.ReportProgress(config->Id, percent, nullptr);
    } else if (!wasComplete && status->IsComplete(target)) {
        // A copy: a listener may leave while it is told.
        for (IAchievementListener* listener : std::vector(_listeners)) {
            listener->OnAchievementCompleted(*config);
        }
    }
}

void AchievementManager::OnThreatDefeated() {
    // One defeat advances all three counts; each stops by itself at its own target unless it is
    // repeatable. A single write follows the three steps.
    OnAchievementProgress(Achievement::Defeated10Threats);
    OnAchievementProgress(Achievement::Defeated100Threats);
    OnAchievementProgress(Achievement::Defeated1000Threats);
    SerializeProgress();
}

void AchievementManager::OnThreatDamaged(const GameStats& stats) {
    // Tests the round's running total, not the single hit: damage of 5 and then 3 makes 8 and
    // takes a step. Further damage in that round takes another step, unless the achievement is
    // complete and not repeatable.
    if (stats.RoundDamageDealt <= 6) return;
    OnAchievementProgress(Achievement::Dealt7Damage);
    SerializeProgress();
}

void AchievementManager::OnHullRepaired(const GameStats& stats) {
    // As with damage, the total of the round decides: repairs of 3 and then 2 reach 5 and count,
    // while 4 does not.
    if (stats.RoundHullRepaired <= 4) return;
    OnAchievementProgress(Achievement::Repaired5Hull);
    SerializeProgress();
}

void AchievementManager::OnInfirmaryDiceReturned(const GameStats& stats) {
    // Two returned dice are not enough; the third in the same round takes the step.
    if (stats.RoundDiceReturned <= 2) return;
    OnAchievementProgress(Achievement::Return3DiceFromInfirmary);
    SerializeProgress();
}

void AchievementManager::OnGameWon(const GameStats& stats, int32_t score, int32_t rounds) {
    const GameSettings::Difficulty difficulty = _settings.GetDifficulty();
    switch (difficulty) {
        case GameSettings::Difficulty::Easy:
            OnAchievementProgress(Achievement::WonEasyGame);
            break;
        case GameSettings::Difficulty::Medium:
            OnAchievementProgress(Achievement::WonNormalGame);
            break;
        default:
            OnAchievementProgress(Achievement::WonHardGame);
            break;
    }
    const bool hard = difficulty == GameSettings::Difficulty::Hard;
    // Counts an unbroken run, because OnGameLost clears it: two Hard wins, a defeat and one more
    // Hard win leave a count of 1, not 3.
    if (hard) OnAchievementProgress(Achievement::Won3HardGames);
    if (stats.DieChanges == 0) OnAchievementProgress(Achievement::NoDieFaceChanges);
    if (stats.ShieldRecharges == 0) OnAchievementProgress(Achievement::NoShieldRecharges);
    // A score of 345 is enough, 344 is not.
    if (score > 344) OnAchievementProgress(Achievement::MoreThan345Points);
    if (rounds <= 32) OnAchievementProgress(Achievement::WonIn32Rounds);
    if (hard) {
        // The duration is considered only when GameDurationCounted is set, and exactly 413 is
        // already too long.
        if (stats.GameDurationCounted && stats.GameDuration < 413.0f) {
            OnAchievementProgress(Achievement::SpeedRun);
        }
        if (stats.EnemiesRemaining > 2) OnAchievementProgress(Achievement::StayOnTarget);
    }
    // One write covers every step taken above.
    SerializeProgress();
}

void AchievementManager::OnCustomGameWon() {
    if (MeetsKobayashiMaru(ReadCustomRules())) OnAchievementProgress(Achievement::KobayashiMaru);
}

void AchievementManager::OnGameLost() {
    // A completed run is kept, so later defeats no longer clear it; only an unfinished one starts
    // again from 0.
    if (IsComplete(Achievement::Won3HardGames)) return;
    AchievementStatus* status = FindStatus(Achievement::Won3HardGames);
    if (!status) return;
    status->ResetProgress();
    SerializeProgress();
}

// --- Sync and the debug menu ---------------------------------------------------------------

void AchievementManager::SyncAchievements(const DebugCallback& debug) {
    // Holds its own copy of the callback, unlike the one in Load, because the answer below may
    // arrive after this call has returned.
    auto send = [debug](const std::string& text) {
        if (debug) debug(text);
    };
    IGameServices& services = _platform.gameServices;
    if (!services.IsAuthenticated()) {
        send("Not syncing achievements :(");
        return;
    }
    send("Trying to sync achievements :D");
    std::weak_ptr<bool> alive = _alive;
    services.LoadAchievements([this, alive, send](
                                  bool success,
                                  const std::vector<IGameServices::AchievementProgress>& online) {
        // Has to come before any member is used: once the manager is destroyed, the captured this
        // points to nothing valid.
        if (alive.expired()) return;
        if (!success) {
            // Without the online values nothing can be compared; the counts stay as they are.
            send("Could not load the achievements");
            _platform.log.Warning("The game services' achievements could not be loaded");
            return;
        }
        send("Syncing achievements...");
        IGameServices& gameServices = _platform.gameServices;
        for (AchievementStatus& status : _achievements) {
            const AchievementConfig* config = GetAchievementConfig(status.Achievement());
            // Without a configuration entry there is neither an identifier to match nor a target
            // to compare with.
            if (!config) continue;
            const int32_t target = config->TargetRepetitions;
            // An achievement absent from the online list stays at 0 percent, so any local progress
            // is reported as the higher value.
            float onlinePercent = 0.0f;
            for (const auto& entry : online) {
                if (entry.id == config->Id) {
                    onlinePercent = static_cast<float>(entry.percentCompleted);
                    break;
                }
            }
            // NaN fails every comparison below and could reach the conversion to an integer, which
            // is undefined for it. As 0 it can only match or lose to the local value.
            if (!std::isfinite(onlinePercent)) onlinePercent = 0.0f;
            // Repetitions past the target are capped, so 12 of 10 compares as 100 percent and
            // matches a completed online achievement.
            const float localPercent = static_cast<float>(std::min(status.Repetitions(), target)) *
                                       100.0f / static_cast<float>(target);
            send(fmt::format(" - sync {}: L{} vs o{}", AchievementName(status.Achievement()),
                             localPercent, onlinePercent));
            if (Approximately(localPercent, onlinePercent)) {
                send("    already updated");
            } else if (onlinePercent < localPercent) {
                gameServices.ReportProgress(config->Id, localPercent, nullptr);
                send("    using local value");
            } else if (onlinePercent > 99.0f || !config->SkipPartialSync) {
                // Capped before the conversion, so an absurd online value cannot overflow it.
                const float fromOnline =
                    std::min(onlinePercent * static_cast<float>(target) / 100.0f,
                             static_cast<float>(target));
                // With SkipPartialSync set, only an online value above 99 percent gets here;
                // otherwise any higher one does. The cast drops the fraction: 55 percent of a
                // target of 10 is 5.5 and gives 5.
                status.SyncProgress(static_cast<int32_t>(fromOnline));
                send("    using online value");
            }
        }
        // Listeners are told once, after all counts are merged, even if none of them changed.
        for (IAchievementListener* listener : std::vector(_listeners)) {
            listener->OnAchievementsReloaded();
        }
        SerializeProgress();
    });
}

void AchievementManager::Clear() {
    // Only the local counts are cleared; a later sync can raise them again from the online values.
    for (AchievementStatus& status : _achievements) status.ResetProgress();
    SerializeProgress();
}

void AchievementManager::All() {
    for (AchievementStatus& status : _achievements) {
        // A status without a configuration entry has no target and keeps its count. Nothing is
        // reported or announced here.
        if (const AchievementConfig* config = GetAchievementConfig(status.Achievement())) {
            status.SyncProgress(config->TargetRepetitions);
        }
    }
    SerializeProgress();
}

// --- Listeners -----------------------------------------------------------------------------

void AchievementManager::AddListener(IAchievementListener& listener) {
    // A second entry would make the listener hear each event twice.
    if (!HasListener(listener)) _listeners.push_back(&listener);
}

void AchievementManager::RemoveListener(const IAchievementListener& listener) {
    // Matches by address, and removing an unknown listener changes nothing. The list holds plain
    // pointers, so a listener must be removed before it is destroyed.
    std::erase(_listeners, &listener);
}

bool AchievementManager::HasListener(const IAchievementListener& listener) const {
    return std::find(_listeners.begin(), _listeners.end(), &listener) != _listeners.end();
}
