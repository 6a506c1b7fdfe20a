#pragma once

#include "game/IGameScreens.h"

class PopupTemplates;

// The game scene's screens: opens the pause menu and the result popup on the scene's popup
// stack, and registers the popups the game scene shows.
class GameScreens : public IGameScreens {
public:
    // The game scene's popups: the result, the die action and face selectors, the selection
    // prompt, the quick reference and both variants of the pause menu.
    static void RegisterPopups(PopupTemplates& templates);

    void ShowPauseMenu(GameController& controller, bool fromBackKey) override;
    void ShowGameResult(GameController& controller, bool victory) override;
};
