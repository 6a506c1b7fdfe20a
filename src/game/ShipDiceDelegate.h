#pragma once

#include <vector>

#include "platform/Behaviour.h"

class GameController;
class ShipDie;

// The owner of a row of crew dice that receives their taps and drags: the dice area in the
// game, and the face selector popup, whose dice are only pictures of the faces to pick.
class ShipDiceDelegate : public Behaviour {
public:
    ShipDiceDelegate() = default;

    virtual void OnDieClicked(ShipDie& die) = 0;
    virtual void OnDieDragBegan(ShipDie& /*die*/) {}
    virtual void OnDieDragEnded(ShipDie& /*die*/) {}

    GameController* GetGameController() const { return _gameController; }
    // Makes this object the delegate of each of its dice.
    void AdoptDice();

    // The row of dice, in order.
    std::vector<ShipDie*> dice;

protected:
    GameController* _gameController = nullptr;
};
