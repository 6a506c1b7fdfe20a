#pragma once

#include <optional>
#include <string>

class GameController;
class ShipDie;

// One completed action of a crew die that can be taken back from the pause menu. Undo puts
// the die back into the pool and reverses exactly what the action changed.
class IPlayerAction {
public:
    IPlayerAction(GameController& gameController, ShipDie& dieUsed)
        : _gameController(&gameController), _dieUsed(&dieUsed) {}
    virtual ~IPlayerAction() = default;
    IPlayerAction(const IPlayerAction&) = delete;
    IPlayerAction& operator=(const IPlayerAction&) = delete;

    // Takes the die's count off its ship section (when it was counted), makes the die
    // unassigned again and reverses the action's own effect.
    void Undo();

    virtual std::string GetName() const = 0;
    virtual std::optional<int32_t> GetParameter() const { return std::nullopt; }
    ShipDie& DieUsed() const { return *_dieUsed; }

protected:
    virtual void UndoImpl() = 0;
    virtual bool WasAssignedToShip() const = 0;

    GameController* _gameController;
    ShipDie* _dieUsed;
};
