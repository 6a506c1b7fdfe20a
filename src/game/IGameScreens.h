#pragma once

#include "platform/Behaviour.h"

class GameController;

// The screens that the game controller opens over the game: the pause menu and the result
// popup. They know the game but the game does not know them, so the scene supplies them
// through this seam.
class IGameScreens : public Behaviour {
public:
    // Opens the pause menu; `fromBackKey` opens the variant that a second back press leaves.
    virtual void ShowPauseMenu(GameController& controller, bool fromBackKey) = 0;
    // Opens the result popup of the game that has just ended.
    virtual void ShowGameResult(GameController& controller, bool victory) = 0;
};
