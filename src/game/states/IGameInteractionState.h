#pragma once

#include <string>

class EnemyData;
class GameController;
class ShipDie;

// What a tap on a crew die or a threat card means at this point of the turn. The game
// controller holds exactly one state, replaces it whole, and asks it which dice are
// interactable.
class IGameInteractionState {
public:
    explicit IGameInteractionState(GameController& gameController)
        : _gameController(&gameController) {}
    virtual ~IGameInteractionState() = default;
    IGameInteractionState(const IGameInteractionState&) = delete;
    IGameInteractionState& operator=(const IGameInteractionState&) = delete;

    virtual void LoadState() {}
    virtual void UnloadState() {}
    virtual void OnEnemyClicked(EnemyData& /*enemy*/) {}
    virtual void OnDieClicked(ShipDie& /*shipDie*/) {}
    // By default: the die is unassigned and no scanner draw is being resolved.
    virtual bool IsDieInteractable(const ShipDie& die) const;
    // A threat changed the crew on its own (the controller's OnThreatEffect). A targeting state
    // whose die it took ends as a cancel that leaves the die where the threat put it.
    virtual void OnThreatEffect() {}
    // The class name, for the state dump and diagnostics.
    virtual std::string Name() const = 0;

protected:
    // Whether a threat took `die` (sent it to the infirmary, distracted it) while a targeting
    // state had it in use.
    static bool IsTakenByThreat(const ShipDie& die);

    GameController* _gameController;
};
