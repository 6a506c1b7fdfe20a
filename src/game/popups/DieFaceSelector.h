#pragma once

#include <vector>

#include "game/ShipDiceDelegate.h"
#include "game/ShipDie.h"

class GameController;
class Node;
class ShipDie;

// The popup in which a Commander die picks the new face of another die: one die picture per
// face (Commander to Scanner), each named after its face ("Tactical"). Choosing records the
// change, counts the Commander, runs the scanner check and, after a tap (not a drop), opens
// the actions of the changed die.
class DieFaceSelector : public ShipDiceDelegate {
public:
    static constexpr const char* kNodeName = "DieFaceSelector";
    static constexpr const char* kTitleName = "DieFaceSelectorTitle";
    // The frame around the face the die to change shows now.
    static constexpr const char* kCurrentFaceName = "CurrentFace";
    // Faces offered: Commander, Engineering, Medical, Science, Tactical and Scanner.
    static constexpr int kFaceCount = 6;

    // The template PopupPaths::DieFaceSelector: builds the popup inside `slot`.
    static Behaviour* BuildTemplate(Node& slot);

    void Init(GameController& gameController, ShipDie& dieUsed, ShipDie& dieToChange,
              bool showNextAction);
    void OnDieClicked(ShipDie& die) override;

    ShipDie* DieUsed() const { return _dieUsed; }
    ShipDie* DieToChange() const { return _dieToChange; }
    bool ShowNextAction() const { return _showNextAction; }
    // The face marked as the die's current one, or None.
    ShipDie::Face MarkedFace() const;

private:
    ShipDie* _dieUsed = nullptr;
    ShipDie* _dieToChange = nullptr;
    bool _showNextAction = false;
    bool _chosen = false;
};
