#pragma once

#include "game/states/IGameInteractionState.h"

class SelectionPrompt;

// A Science die aims its stasis beam: a tap on a threat that can be put in stasis, or at once
// on the only one. Cancelling gives the die back to the pool.
class GameInteractionStateStasisBeam : public IGameInteractionState {
public:
    GameInteractionStateStasisBeam(ShipDie& shipDie, GameController& gameController,
                                   bool autoSelect);

    // A Science die dropped on a threat card: the beam hits that threat.
    static void OnDieDraggedToEnemy(EnemyData& enemy, ShipDie& shipDie,
                                    GameController& gameController);

    void LoadState() override;
    void UnloadState() override;
    void OnEnemyClicked(EnemyData& enemy) override;
    std::string Name() const override { return "GameInteractionStateStasisBeam"; }
    void OnCancel();
    void OnThreatEffect() override;
    ShipDie& Die() const { return *_shipDie; }

private:
    ShipDie* _shipDie;
    bool _autoSelect;
    SelectionPrompt* _selectionPrompt = nullptr;
    bool _finished = false;
};
