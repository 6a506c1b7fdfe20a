/*
 * Keeps one running total per threat, so undo hands each threat its whole sum in a single call.
 * AddDamage raises the round's count as it notes the points, and UndoImpl lowers it by the same
 * totals.
 */
#include "game/actions/PlayerActionDealDamage.h"

#include <algorithm>
#include <iterator>

#include "game/GameController.h"
#include "persistence/AchievementManager.h"
#include "persistence/GameStats.h"
#include "platform/Engine.h"
#include "services/Services.h"
#include "threats/EnemyData.h"

void PlayerActionDealDamage::AddDamage(EnemyData& enemy, int32_t damage) {
    // Threats are matched by address: hits of 2 and 1 on one threat leave a single entry of 3.
    auto it = std::find_if(_damageDealt.begin(), _damageDealt.end(),
                           [&enemy](const auto& entry) { return entry.first == &enemy; });
    if (it == _damageDealt.end()) {
        _damageDealt.emplace_back(&enemy, 0);
        it = std::prev(_damageDealt.end());
    }
    it->second += damage;
    GameStats& stats = _gameController->GetGameStats();
    // Raised first, so the achievement check gets stats that include these points.
    stats.RoundDamageDealt += damage;
    Services::Of(_gameController->GetEngine()).Achievements().OnThreatDamaged(stats);
}

int32_t PlayerActionDealDamage::TotalDamage() const {
    int32_t total = 0;
    for (const auto& entry : _damageDealt) total += entry.second;
    return total;
}

void PlayerActionDealDamage::UndoImpl() {
    GameStats& stats = _gameController->GetGameStats();
    for (auto& [enemy, total] : _damageDealt) {
        enemy->UndoDamage(total);
        stats.RoundDamageDealt -= total;
    }
}
