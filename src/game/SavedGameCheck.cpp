#include "game/SavedGameCheck.h"

#include <cmath>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "game/Indicators.h"
#include "threats/EnemyAwayMission.h"
#include "threats/EnemyData.h"
#include "threats/EnemyRegistry.h"
#include "threats/external/EnemyShipData.h"

namespace {

constexpr size_t kDiceInRow = 6;
constexpr int32_t kThreatDieFaces = 6;

// Whether threats of the class have hit points (and so read the three numbers of their record).
bool HasHitPoints(const std::string& className) {
    static const std::unordered_set<std::string_view> kNames = [] {
        std::unordered_set<std::string_view> names;
        for (const EnemyRegistry::Entry& entry : EnemyRegistry::Entries()) {
            std::unique_ptr<EnemyData> threat = entry.create();
            if (dynamic_cast<const EnemyShipData*>(threat.get())) names.insert(entry.name);
        }
        return names;
    }();
    return kNames.count(className) != 0;
}

// Empty when `value` is within [low, high]; else what is wrong, naming the value by `what`
// (a text, or a function that makes it, so that a sound record builds no text).
template <class What>
std::string OutOfRange(const What& what, int64_t value, int64_t low, int64_t high) {
    if (value >= low && value <= high) return {};
    std::string name;
    if constexpr (std::is_invocable_v<What>) {
        name = what();
    } else {
        name = what;
    }
    return name + " " + std::to_string(value) + " is outside " + std::to_string(low) + ".." +
           std::to_string(high);
}

std::string CheckStatistics(const GameStats& stats) {
    const std::pair<const char*, int32_t> counters[] = {
        {"ShieldRecharges", stats.ShieldRecharges},
        {"DieChanges", stats.DieChanges},
        {"HullRepaired", stats.HullRepaired},
        {"DamageTaken", stats.DamageTaken},
        {"EnemiesRemaining", stats.EnemiesRemaining},
        {"RoundHullRepaired", stats.RoundHullRepaired},
        {"RoundDamageDealt", stats.RoundDamageDealt},
        {"RoundDiceReturned", stats.RoundDiceReturned},
        {"RoundDamageTaken", stats.RoundDamageTaken}};
    for (const auto& [name, value] : counters) {
        std::string problem =
            OutOfRange([name = name] { return std::string("the statistic ") + name; }, value, 0,
                       SavedGameCheck::kMaxStatistic);
        if (!problem.empty()) return problem;
    }
    if (!std::isfinite(stats.GameDuration) || stats.GameDuration < 0.0f) {
        return "the game's duration " + std::to_string(stats.GameDuration) + " is not a time";
    }
    return {};
}

// What is wrong with the numbers of threat `index` of the board or of the deck, or empty.
std::string CheckThreat(const SerializedEnemy& enemy, bool board, size_t index) {
    auto name = [board, index](const char* what) {
        return [=] {
            return std::string(board ? "threat on the board " : "threat in the deck ") +
                   std::to_string(index) + what;
        };
    };
    for (int32_t face : enemy.ActivationFaces) {
        std::string problem = OutOfRange(name("'s activation face"), face, 1, kThreatDieFaces);
        if (!problem.empty()) return problem;
    }
    if (!HasHitPoints(enemy.ClassName)) return {};
    std::string problem = OutOfRange(name("'s maximum hit points"), enemy.HealthMax, 1,
                                     SavedGameCheck::kMaxThreatHealth);
    if (problem.empty()) {
        problem = OutOfRange(name("'s hit points"), enemy.HealthCurrent, 1, enemy.HealthMax);
    }
    if (problem.empty()) {
        problem = OutOfRange(name("'s damage"), enemy.Damage, 0, SavedGameCheck::kMaxThreatDamage);
    }
    return problem;
}

// The index of a crew die by name ("ShipDie01" for the first), or -1 for any other name.
int32_t DieIndex(const std::string& name) {
    static_assert(kDiceInRow <= 9, "one digit a die");
    constexpr std::string_view kPrefix = "ShipDie0";
    if (name.size() != kPrefix.size() + 1 || !name.starts_with(kPrefix)) return -1;
    const int32_t index = name.back() - '1';
    return index >= 0 && index < static_cast<int32_t>(kDiceInRow) ? index : -1;
}

}  // namespace

std::string SavedGameCheck::CheckResumable(const SerializedGame& game) {
    if (game.ShipDice.size() != kDiceInRow) {
        return "it holds " + std::to_string(game.ShipDice.size()) + " crew dice";
    }
    // A game is saved only while it goes on, so the hull has at least one point; shields
    // that are offline hold none.
    std::string problem = OutOfRange("the hull", game.ShipHpHull, 1, Indicators::kHullMax);
    if (problem.empty()) {
        problem = OutOfRange(game.ShieldOnline ? "the shields" : "the shields (offline)",
                             game.ShipHpShield, 0, game.ShieldOnline ? Indicators::kShieldMax : 0);
    }
    if (problem.empty()) problem = OutOfRange("the round", game.RoundNumber, 1, kMaxRoundNumber);
    if (problem.empty()) {
        // The total counts every threat the deck held at the start, so it covers those left.
        const size_t inPlay = game.EnemiesActive.size() + game.EnemiesPending.size();
        problem = OutOfRange("the threat total", game.TotalEnemies, static_cast<int64_t>(inPlay),
                             kMaxTotalEnemies);
    }
    if (!problem.empty()) return problem;
    switch (game.Difficulty) {
        case GameSettings::Difficulty::Easy:
        case GameSettings::Difficulty::Medium:
        case GameSettings::Difficulty::Hard:
        case GameSettings::Difficulty::Custom:
            break;
        default:  // the tutorial is never saved
            return "the difficulty " + std::to_string(static_cast<int32_t>(game.Difficulty)) +
                   " is not one a saved game is played at";
    }
    if (game.GameStats) {
        problem = CheckStatistics(*game.GameStats);
        if (!problem.empty()) return problem;
    }
    uint32_t onMission = 0;  // one bit a die
    for (const auto* list : {&game.EnemiesActive, &game.EnemiesPending}) {
        const bool board = list == &game.EnemiesActive;
        for (size_t i = 0; i < list->size(); ++i) {
            const SerializedEnemy& enemy = (*list)[i];
            if (!EnemyRegistry::IsKnown(enemy.ClassName)) {
                return "unknown threat class \"" + enemy.ClassName + "\"";
            }
            problem = CheckThreat(enemy, board, i);
            if (!problem.empty()) return problem;
            std::vector<CrewDieFace> missionFaces;
            for (const std::string& die : enemy.MissionAssignedDice) {
                if (!board) return "a threat in the deck holds crew dice";
                const int32_t index = DieIndex(die);
                if (index < 0) return "unknown crew die \"" + die + "\"";
                const uint32_t bit = 1u << index;
                if ((onMission & bit) != 0) return die + " is on two missions";
                onMission |= bit;
                missionFaces.push_back(game.ShipDice[static_cast<size_t>(index)].Face);
            }
            // A mission is won the moment its last die is assigned and its threat leaves; one
            // saved complete would stay on the board with its dice for the rest of the game.
            if (!missionFaces.empty() &&
                EnemyRegistry::Create(enemy.ClassName)->AwayMission().IsFulfilledBy(missionFaces)) {
                return "threat on the board " + std::to_string(i) +
                       "'s mission is already complete";
            }
        }
    }
    return {};
}
