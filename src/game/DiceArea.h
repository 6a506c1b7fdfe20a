#pragma once

#include <cstdint>
#include <string>

#include "game/ShipDiceDelegate.h"
#include "game/ShipDie.h"

class Die6Face;
class GameController;
class InteractButton;
class Node;
struct SerializedGame;

// The row of six crew dice under the ship panel, with the phase panels, the interact button,
// the places of the selection prompts and the threat die's view. It owns the six dice (their
// nodes) and passes their taps to the controller's interaction state.
class DiceArea : public ShipDiceDelegate {
public:
    // The view objects of the area; made by the scene and handed over once.
    struct Views {
        Node* panelPlayerPhase = nullptr;
        Node* panelEnemyPhase = nullptr;
        InteractButton* interactButton = nullptr;
        Node* promptHolder = nullptr;
        Node* commanderPromptHolder = nullptr;
        Die6Face* threatDie = nullptr;
    };

    DiceArea() = default;
    explicit DiceArea(const Views& views);

    // Set-up at scene start: the dice learn their controller; with a saved game each die takes
    // its saved face and then its saved state, in row order.
    void Kickstart(GameController& gameController, const SerializedGame* saveGame);

    void OnDieClicked(ShipDie& die) override;
    void OnDieDragBegan(ShipDie& die) override;
    void OnDieDragEnded(ShipDie& die) override;

    // The first die of the player's pool (None or Used) takes `state`; nothing when none is.
    void SetReadyUnitTo(ShipDie::State state);
    // Every die showing `face` that is not on a mission takes `state`.
    void SetDiceWithFaceTo(ShipDie::Face face, ShipDie::State state);
    // Every die in `state` is returned to the pool as used.
    void ReturnAllUnitsInState(ShipDie::State state);
    // Dice in state None.
    int32_t GetUnassignedDice() const;
    int32_t GetDiceInState(ShipDie::State state) const;
    // The die named `name` ("ShipDie01"...), or null.
    ShipDie* FindDie(const std::string& name) const;

    Node* PanelPlayerPhase() const { return _views.panelPlayerPhase; }
    Node* PanelEnemyPhase() const { return _views.panelEnemyPhase; }
    InteractButton* GetInteractButton() const { return _views.interactButton; }
    Node* PromptHolder() const { return _views.promptHolder; }
    Node* CommanderPromptHolder() const { return _views.commanderPromptHolder; }
    Die6Face* ThreatDie() const { return _views.threatDie; }

    void Start() override;

private:
    Views _views;
};
