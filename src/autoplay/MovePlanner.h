#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/ShipDie.h"

class EnemyData;
class GameController;
class ShipArea;
class ThreatArea;

// The built-in player's judgement: what the free crew dice are worth on each action, which
// threat a shot, a stasis beam or a mission should go to, and when the turn is better ended.
// It only reads the game; the auto-player turns its moves into taps.
//
// Worth is counted in hull points: a threat's harm is the hull-equivalent damage it is
// expected to do in one enemy phase (activation chance times effect), and removing it is worth
// that harm over a few rounds plus a bonus for an external threat, which the victory waits for.
class MovePlanner {
public:
    enum class Action : int32_t {
        None = 0,
        EndTurn,
        RepairHull,
        ReturnInfirmary,
        ReturnScanner,
        RechargeShields,
        StasisBeam,
        DealDamage,
        AssignMission,
        ChangeDie,
        Reroll,
    };

    // One move: a die, what it does, and its target when it has one.
    struct Move {
        Action action = Action::None;
        ShipDie* die = nullptr;
        EnemyData* target = nullptr;
        // The Commander's change of face: the die it changes and the face it gets.
        ShipDie* dieToChange = nullptr;
        ShipDie::Face newFace = ShipDie::Face::None;
        double value = 0;
    };

    // Moves worth less than this are not made; the turn ends instead.
    static constexpr double kWorthwhile = 0.05;
    // Rounds over which removing a threat is counted.
    static constexpr double kHorizon = 6.0;

    explicit MovePlanner(GameController& controller);

    // Whether the planner knows what threats of the class (its catalog name) do; it must know
    // every class of the threat catalog.
    static bool KnowsThreatClass(std::string_view className);
    // Every class name the planner has knowledge of.
    static std::vector<std::string> KnownThreatClasses();

    // The key of the die action popup's row for `action` ("tid.die_action.repairhull"); null
    // for EndTurn and None.
    static const char* RowTid(Action action);
    static const char* ActionName(Action action);

    // The best move among the free dice not in `skipped`; EndTurn when none is worth making.
    Move ChooseMove(const std::set<const ShipDie*>& skipped) const;
    // The best move of `die` as it shows now, among the actions `allowed` accepts (the rows the
    // popup offers); action None when nothing is worth doing.
    Move BestMoveForDie(ShipDie& die, const std::function<bool(Action)>& allowed) const;

    // Where the next tap of a shot goes, with `remaining` points left on the acting die (each
    // tap deals one point, or all of them with the focus switch on). Only threats `tappable`
    // accepts are chosen; null when no target is worth a point.
    EnemyData* ChooseDamageTarget(const ShipDie& die, int32_t remaining, bool focus,
                                  const std::function<bool(const EnemyData&)>& tappable) const;
    EnemyData* ChooseStasisTarget(const std::function<bool(const EnemyData&)>& tappable) const;
    EnemyData* ChooseMissionTarget(const ShipDie& die,
                                   const std::function<bool(const EnemyData&)>& tappable) const;
    // The face the Commander should give `die`, or None when no change helps.
    ShipDie::Face ChooseNewFace(const ShipDie& die) const;

    // Expected hull-equivalent harm of `threat` in one enemy phase.
    double Harm(const EnemyData& threat) const;
    // What taking `threat` off the board is worth.
    double RemovalValue(const EnemyData& threat) const;

private:
    // The best move of `die` if it showed `face` (the Commander's rows excluded).
    Move BestForFace(ShipDie& die, ShipDie::Face face,
                     const std::function<bool(Action)>& allowed) const;
    Move BestCommanderMove(ShipDie& die, const std::set<const ShipDie*>& skipped,
                           const std::function<bool(Action)>& allowed) const;
    double DamageWorth(const ShipDie& die, EnemyData** bestTarget) const;
    double MissionWorth(const ShipDie& die, ShipDie::Face face, const EnemyData& threat) const;
    double StasisWorth(const EnemyData& threat) const;
    bool FaceBlocked(ShipDie::Face face) const;
    bool MissionOpenFor(const EnemyData& threat, ShipDie::Face face) const;
    // Damage points the free Tactical dice other than `exclude` can still add this round.
    int32_t OtherTacticalBudget(const ShipDie* exclude) const;
    int32_t FreeDiceOfFace(ShipDie::Face face, const ShipDie* exclude) const;
    bool MeteoroidHitIsFatal() const;
    bool OnlyThreatLeftForVictory(const EnemyData& threat) const;
    double HullWeight() const;

    GameController& _controller;
    ThreatArea& _threats;
    ShipArea& _ship;
};
