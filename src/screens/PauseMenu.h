#pragma once

#include "platform/Behaviour.h"

class GameController;
class Node;
class PopupController;

// The game scene's pause popup: continue, undo the last action, the quick reference and the
// way back to the main menu. Its two templates (the pause button's PopupPaths::PauseMenu and
// the back key's PopupPaths::BackButton) both close on the back key, so a player who pressed
// Esc to pause presses it again to play on; only the main-menu button leaves the game.
class PauseMenu : public Behaviour {
public:
    static constexpr const char* kNodeName = "PauseMenu";
    static constexpr const char* kButtonContinueName = "ButtonContinue";
    static constexpr const char* kButtonUndoName = "ButtonUndo";
    static constexpr const char* kButtonQuickReferenceName = "ButtonQuickReference";
    static constexpr const char* kButtonMainMenuName = "ButtonMainMenu";

    // Builds the menu inside `slot`; with `closeOnBack` a back press leaves for the menu
    // scene instead of closing the menu. The game's two templates have it off.
    static Behaviour* BuildTemplate(Node& slot, bool closeOnBack);

    // Remembers the controller and shows on the undo button what can be taken back: usable
    // only when the last action can be undone, its label white, otherwise gray with the
    // reason.
    void Init(GameController& controller);
    void Continue();
    void UndoLastAction();
    void ShowQuickReference();
    void ReturnToMainMenu();

    bool CloseOnBack() const { return _closeOnBack; }

    // A back press while this menu is open leaves for the menu scene when _closeOnBack is
    // set; the game controller's own back-key rule runs in the same frame and the scene
    // change wins.
    void Update(float dt) override;

private:
    PopupController* Popups() const;
    // Whether this menu is still open, so a second press on a button of a closing menu does
    // nothing to the popup beneath it.
    bool IsOpen() const;
    void CloseTopPopup();

    GameController* _controller = nullptr;
    bool _closeOnBack = false;
    Node* _btUndo = nullptr;
};
