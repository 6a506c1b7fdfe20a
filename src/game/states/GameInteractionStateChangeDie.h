#pragma once

#include "game/states/IGameInteractionState.h"

class SelectionPrompt;

// A Commander die picks the crew die whose face it sets: the dice stay visible under the
// prompt, a tap on a free die opens the face selector, cancel gives the Commander back.
class GameInteractionStateChangeDie : public IGameInteractionState {
public:
    GameInteractionStateChangeDie(ShipDie& dieUsed, GameController& gameController,
                                  SelectionPrompt* selectionPrompt);

    // A Commander die dropped on another die: the face selector for that die, with no
    // follow-up action popup.
    static void OnDieDraggedToDie(ShipDie& dieToChange, ShipDie& dieUsed,
                                  GameController& gameController);

    void UnloadState() override;
    void OnDieClicked(ShipDie& shipDie) override;
    std::string Name() const override { return "GameInteractionStateChangeDie"; }
    void OnCancel();
    void OnThreatEffect() override;

    ShipDie& DieUsed() const { return *_dieUsed; }
    bool ShowNextAction() const { return _showNextAction; }
    void SetShowNextAction(bool show) { _showNextAction = show; }

private:
    ShipDie* _dieUsed;
    SelectionPrompt* _selectionPrompt;
    bool _showNextAction = true;
    bool _finished = false;
};
