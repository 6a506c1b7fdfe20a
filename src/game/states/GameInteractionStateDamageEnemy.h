#pragma once

#include <cstdint>
#include <memory>

#include "game/states/IGameInteractionState.h"

class PlayerActionDealDamage;
class SelectionPrompt;
class ThreatArea;

// A Tactical die places its damage: tap by tap on the damageable threats (one point a tap, or
// all of it with the focus switch on), or at once on the only possible target. Cancelling
// keeps what was dealt; a die that dealt nothing goes back to the pool.
class GameInteractionStateDamageEnemy : public IGameInteractionState {
public:
    GameInteractionStateDamageEnemy(int32_t damage, ShipDie& shipDie,
                                    GameController& gameController, ThreatArea& threatArea,
                                    bool autoSelect);
    ~GameInteractionStateDamageEnemy() override;

    // A Tactical die dropped on a threat card: all its damage goes to that threat, any rest
    // is placed by taps.
    static void OnDieDraggedToEnemy(EnemyData& enemy, ShipDie& shipDie,
                                    GameController& gameController);

    void LoadState() override;
    void UnloadState() override;
    void OnEnemyClicked(EnemyData& enemy) override;
    std::string Name() const override { return "GameInteractionStateDamageEnemy"; }

    void DamageEnemy(EnemyData& enemy, int32_t damage);
    void UpdateText();
    void OnCancel();
    void OnThreatEffect() override;
    void InteractionFinished();

    int32_t RemainingDamage() const { return _damage; }
    int32_t OriginalDamage() const { return _damageOriginal; }
    ShipDie& Die() const { return *_shipDie; }

private:
    void ShowPrompt();

    int32_t _damage;
    int32_t _damageOriginal;
    bool _enemyDefeated = false;
    bool _autoSelect;
    ShipDie* _shipDie;
    ThreatArea* _threatArea;
    SelectionPrompt* _selectionPrompt = nullptr;
    std::unique_ptr<PlayerActionDealDamage> _action;
    bool _finished = false;
};
