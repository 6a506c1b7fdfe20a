#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/actions/IPlayerAction.h"

class EnemyData;

// A Tactical die's shots, possibly spread over several threats; undo gives every threat its
// points back and takes them off the round's damage count.
class PlayerActionDealDamage : public IPlayerAction {
public:
    using IPlayerAction::IPlayerAction;

    // Notes `damage` points dealt to `enemy` (also counted in the round's damage dealt).
    void AddDamage(EnemyData& enemy, int32_t damage);
    // The points noted for each threat, in the order the threats were first hit.
    const std::vector<std::pair<EnemyData*, int32_t>>& DamageDealt() const { return _damageDealt; }
    int32_t TotalDamage() const;

    std::string GetName() const override { return "tid.die_action.dealdamage"; }
    std::optional<int32_t> GetParameter() const override { return TotalDamage(); }

protected:
    void UndoImpl() override;
    bool WasAssignedToShip() const override { return true; }

private:
    // A small ordered map: a die hits at most a handful of threats.
    std::vector<std::pair<EnemyData*, int32_t>> _damageDealt;
};
