#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "persistence/CrewDieFace.h"

class Enemy;
class Node;
class ShipDie;

// The away mission a threat carries: alternative sets of crew faces, any one of which, once
// covered by assigned crew dice, defeats the threat. A mission without sets is inert. It
// refers to crew dice and card images it does not own.
class EnemyAwayMission {
public:
    // One requirement set: crew faces with counts, in the order they were added.
    using Requirements = std::vector<std::pair<CrewDieFace, int32_t>>;

    EnemyAwayMission();

    void AddRequirements(Requirements requirements);
    void SetSendsRequirementsToInfirmary(bool value) { _sendsRequirementsToInfirmary = value; }
    bool SendsRequirementsToInfirmary() const { return _sendsRequirementsToInfirmary; }
    bool HasRequirements() const { return !_missions.empty(); }
    const std::vector<Requirements>& Missions() const { return _missions; }
    const std::vector<ShipDie*>& AssignedDice() const { return _assignedDice; }

    // Whether one more die of `face` would count towards some set.
    bool CanBeAssigned(CrewDieFace face) const;
    // Adds the die, puts it in state Mission and marks one requirement image of its face.
    void Assign(ShipDie& die);
    bool IsDieAssigned(const ShipDie& die) const;
    // Removes the die and restores one covered image of its face.
    void UndoAssign(ShipDie& die);
    bool IsFulfilled() const;
    // Whether crew dice showing these faces would cover one of the sets (a saved mission's
    // dice are checked this way before there are dice to assign).
    bool IsFulfilledBy(const std::vector<CrewDieFace>& faces) const;
    // Whether `assignedDice` cover `requirements`; removes the dice it uses from the list.
    static bool IsFulfilled(const Requirements& requirements, std::vector<ShipDie*>& assignedDice);
    // Hands every assigned die back (or to the infirmary) when the threat leaves.
    void ReturnAssignedDice();
    // Builds the requirement images on the card.
    void DrawRequirements(Enemy& enemy);

private:
    std::vector<Requirements> _missions;
    std::vector<ShipDie*> _assignedDice;
    std::map<CrewDieFace, std::vector<Node*>> _images;
    bool _sendsRequirementsToInfirmary = false;
};
