#pragma once

#include <optional>
#include <string>

#include "platform/Behaviour.h"

class GameController;
class ShipDie;

// The die action popup: what a crew die of each face may do, whether each action is possible
// now and, if not, why. The class-level rules also tell the turn loop whether a die still
// counts as pending. (The popup's rows are built with the die actions.)
class DieActionSelector : public Behaviour {
public:
    // An availability rule: nothing when the action is possible, else the translated reason.
    using Reason = std::optional<std::string>;
    using Rule = Reason (*)(const ShipDie& shipDie, GameController& gameController);

    // A die that can still do something other than being discarded.
    static bool CanDoAnything(const ShipDie& shipDie, GameController& gameController);
    // A threat that blocks the die's face makes every rule of that face unavailable (its
    // mission too, unless that threat's own mission could take the die).
    static Reason CanBeAssigned(const ShipDie& shipDie, GameController& gameController,
                                Rule detailCallback);

    static Reason CanRerollWithCommander(const ShipDie& shipDie, GameController& gameController);
    static Reason CanDamageWithTactics(const ShipDie& shipDie, GameController& gameController);
    static Reason CanReturnFromInfirmary(const ShipDie& shipDie, GameController& gameController);
    static Reason CanReturnScanners(const ShipDie& shipDie, GameController& gameController);
    static Reason CanRechargeShields(const ShipDie& shipDie, GameController& gameController);
    static Reason CanStasisBeam(const ShipDie& shipDie, GameController& gameController);
    static Reason CanRepairHull(const ShipDie& shipDie, GameController& gameController);
    static Reason CanGoToMission(const ShipDie& shipDie, GameController& gameController);
};
