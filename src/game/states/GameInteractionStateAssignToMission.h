#pragma once

#include "game/states/IGameInteractionState.h"

class SelectionPrompt;
class ThreatArea;

// A die picks the threat whose away mission it joins: a tap on a card whose mission can take
// it, or at once on the only one. A die that completes a mission defeats its threat.
class GameInteractionStateAssignToMission : public IGameInteractionState {
public:
    GameInteractionStateAssignToMission(ShipDie& die, GameController& gameController,
                                        ThreatArea& threatArea, bool autoSelect);

    // A die dropped on a threat card's mission: it joins that mission.
    static void OnDieDraggedToEnemy(EnemyData& enemy, ShipDie& shipDie,
                                    GameController& gameController);

    void LoadState() override;
    void UnloadState() override;
    void OnEnemyClicked(EnemyData& enemy) override;
    std::string Name() const override { return "GameInteractionStateAssignToMission"; }
    void OnCancel();
    void OnThreatEffect() override;
    ShipDie& Die() const { return *_die; }

private:
    ShipDie* _die;
    ThreatArea* _threatArea;
    bool _autoSelect;
    SelectionPrompt* _selectionPrompt = nullptr;
    bool _finished = false;
};
