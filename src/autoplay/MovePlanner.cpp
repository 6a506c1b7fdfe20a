/*
 * Picks the auto-player's moves by giving every option a value and taking the highest. Harm
 * estimates what a threat costs while it stays, and RemovalValue turns that into the worth of
 * getting rid of it; DamageWorth, MissionWorth and StasisWorth spread this worth over single dice.
 * BestForFace compares what one die can do with a given face, and BestCommanderMove asks it about
 * the other dice to judge changing or re-rolling them. ChooseMove runs this over the free dice,
 * while the Choose...Target methods and ChooseNewFace answer the follow-up choices with the same
 * values.
 */
#include "autoplay/MovePlanner.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/DiceArea.h"
#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"
#include "threats/external/EnemyShipData.h"

namespace {

using Action = MovePlanner::Action;
using Face = ShipDie::Face;

// What a threat does, as far as the player's judgement goes.
enum class Kind : int32_t {
    Ship,
    Bomber,
    Raiders,
    Boarding,
    Bounty,
    Hijackers,
    Meteoroid,
    Nebula,
    Mercenary,
    Scouting,
    SolarWinds,
    BoostMorale,
    Cloaked,
    CommsOffline,
    Cosmic,
    Distracted,
    DontPanic,
    FriendlyFire,
    Invaders,
    Pandemic,
    PanelExplosion,
    RobotUprising,
    TimeWarp,
};

// The player's knowledge of every threat class of the catalog, by class name. The planner's
// tests hold it to the catalog, so that no class is played as harmless by oversight.
const std::map<std::string, Kind, std::less<>>& Knowledge() {
    // Built on the first call and kept. The transparent std::less<> lets a string_view be looked
    // up without making a std::string.
    static const std::map<std::string, Kind, std::less<>> kinds = {
        {"EnemyShipData", Kind::Ship},
        {"EnemyShipBomberData", Kind::Bomber},
        {"EnemyShipRaidersData", Kind::Raiders},
        {"EnemyShipBoardingShipData", Kind::Boarding},
        {"EnemyShipBountyShipData", Kind::Bounty},
        {"EnemyShipHijackersData", Kind::Hijackers},
        {"EnemyShipMeteoroidData", Kind::Meteoroid},
        {"EnemyShipNebulaData", Kind::Nebula},
        {"EnemyMercenaryData", Kind::Mercenary},
        {"EnemyScoutingShipData", Kind::Scouting},
        {"EnemyShipSolarWindsData", Kind::SolarWinds},
        {"EnemyBoostMoraleData", Kind::BoostMorale},
        {"EnemyCloakedThreatsData", Kind::Cloaked},
        {"EnemyCommsOfflineData", Kind::CommsOffline},
        {"EnemyCosmicExistentialismData", Kind::Cosmic},
        {"EnemyDistractedData", Kind::Distracted},
        {"EnemyDontPanicData", Kind::DontPanic},
        {"EnemyFriendlyFireData", Kind::FriendlyFire},
        {"EnemyInvadersData", Kind::Invaders},
        {"EnemyPandemicData", Kind::Pandemic},
        {"EnemyPanelExplosionData", Kind::PanelExplosion},
        {"EnemyRobotUprisingData", Kind::RobotUprising},
        {"EnemyTimeWarpData", Kind::TimeWarp},
    };
    return kinds;
}

// Empty only for a class the knowledge lacks, which the player reports when it starts.
std::optional<Kind> KindOf(const EnemyData& threat) {
    auto it = Knowledge().find(threat.ClassName());
    if (it == Knowledge().end()) return std::nullopt;
    return it->second;
}

// The chance that the threat die shows one of the threat's faces.
double ActivationChance(const EnemyData& threat) {
    bool seen[7] = {};
    int count = 0;
    for (int32_t face : threat.ActivationFaces()) {
        if (face >= 1 && face <= 6 && !seen[face]) {
            seen[face] = true;
            ++count;
        }
    }
    return count / 6.0;
}

// Gives 0 for a threat that is not a ship; the damage methods skip anything with no health.
int32_t HealthOf(const EnemyData& threat) {
    auto* ship = dynamic_cast<const EnemyShipData*>(&threat);
    return ship ? ship->Health() : 0;
}

int32_t DamageOf(const EnemyData& threat) {
    auto* ship = dynamic_cast<const EnemyShipData*>(&threat);
    return ship ? ship->DamagePerActivation() : 0;
}

// A threat whose destruction is pending may still be in the list of enemies, but it counts as
// gone, so no die is spent on it.
bool OnBoard(const EnemyData& threat) {
    return !threat.IsDefeated() && !threat.IsDestroyPending();
}

// Lets every action through. It is used where a die is valued on its merits, whatever the caller's
// own filter forbids.
const std::function<bool(Action)> kAnyAction = [](Action) { return true; };

}  // namespace

// Both areas are dereferenced here and kept as references, so they must exist before the planner
// is made and must outlive it.
MovePlanner::MovePlanner(GameController& controller)
    : _controller(controller), _threats(*controller.threatArea()), _ship(*controller.shipArea()) {}

bool MovePlanner::KnowsThreatClass(std::string_view className) {
    return Knowledge().count(className) != 0;
}

// The names come in alphabetical order, the order of the map's keys.
std::vector<std::string> MovePlanner::KnownThreatClasses() {
    std::vector<std::string> names;
    for (const auto& [name, kind] : Knowledge()) names.push_back(name);
    return names;
}

// None and EndTurn have no row and give null, so the caller must check before using the result as
// a string.
const char* MovePlanner::RowTid(Action action) {
    switch (action) {
        case Action::RepairHull:
            return "tid.die_action.repairhull";
        case Action::ReturnInfirmary:
            return "tid.die_action.returninfirmary";
        case Action::ReturnScanner:
            return "tid.die_action.returnscanner";
        case Action::RechargeShields:
            return "tid.die_action.rechargeshields";
        case Action::StasisBeam:
            return "tid.die_action.stasisbeam";
        case Action::DealDamage:
            return "tid.die_action.dealdamage";
        case Action::AssignMission:
            return "tid.die_action.assignmission";
        case Action::ChangeDie:
            return "tid.die_action.changedie";
        case Action::Reroll:
            return "tid.die_action.reroll";
        case Action::None:
        case Action::EndTurn:
            break;
    }
    return nullptr;
}

const char* MovePlanner::ActionName(Action action) {
    switch (action) {
        case Action::None:
            return "nothing";
        case Action::EndTurn:
            return "end the turn";
        case Action::RepairHull:
            return "repair the hull";
        case Action::ReturnInfirmary:
            return "return the infirmary";
        case Action::ReturnScanner:
            return "return a scanner";
        case Action::RechargeShields:
            return "recharge the shields";
        case Action::StasisBeam:
            return "stasis beam";
        case Action::DealDamage:
            return "deal damage";
        case Action::AssignMission:
            return "away mission";
        case Action::ChangeDie:
            return "change a die";
        case Action::Reroll:
            return "re-roll the crew";
    }
    return "?";
}

// --- Threats ------------------------------------------------------------------------------

double MovePlanner::HullWeight() const {
    const Indicators& ind = *_ship.GetIndicators();
    return 1.0 + std::max(0, 5 - ind.HpHull()) * 0.4;
}

// Shields and hull together take the hit of 5, and reaching zero counts as fatal: hull 3 with
// shield 2 is fatal, hull 4 with shield 2 is not.
bool MovePlanner::MeteoroidHitIsFatal() const {
    const Indicators& ind = *_ship.GetIndicators();
    return 5 >= ind.HpHull() + ind.HpShield();
}

// True when the deck is empty and no other external threat is on the board. Internal threats are
// passed over, as they do not hold up the victory.
bool MovePlanner::OnlyThreatLeftForVictory(const EnemyData& threat) const {
    if (_threats.DeckSize() > 0) return false;
    for (const auto& other : _threats.Enemies()) {
        if (other.get() == &threat || other->IsInternal()) continue;
        if (OnBoard(*other)) return false;
    }
    return true;
}

double MovePlanner::Harm(const EnemyData& threat) const {
    if (!OnBoard(threat)) return 0;
    const Indicators& ind = *_ship.GetIndicators();
    const double p = ActivationChance(threat);
    const double hull = HullWeight();
    // The price of a die sent to the infirmary. It equals the 2.0 that BestForFace gives for each
    // die brought back, so change the two together.
    const double infirmary = 2.0;
    const std::optional<Kind> kind = KindOf(threat);
    // A class the player was never taught (reported when it started) is not reckoned with.
    if (!kind) return 0;
    switch (*kind) {
        case Kind::Ship:
        case Kind::Hijackers:
        case Kind::Boarding:
            return p * DamageOf(threat) * hull;
        case Kind::Bomber:
            return p * (DamageOf(threat) * hull + infirmary);
        case Kind::Raiders:
            return p * DamageOf(threat) * hull * 1.4;
        case Kind::Bounty:
            return p * (0.5 * ind.HpShield() + hull);
        case Kind::Meteoroid:
            return 0.2;
        case Kind::Nebula:
            return 1.0;
        case Kind::Mercenary:
            return 0.8 * hull;
        case Kind::Scouting:
            return 0.5 * hull;
        case Kind::SolarWinds:
            if (OnlyThreatLeftForVictory(threat)) {
                // The last threat standing fires its own face and leaves, which wins the
                // game, unless its hit would destroy the ship.
                return 5 >= ind.HpHull() + ind.HpShield() ? 8.0 : 0.0;
            }
            return p * 5.0 * hull;
        case Kind::Invaders:
        case Kind::Pandemic:
        case Kind::RobotUprising:
            return p * infirmary;
        case Kind::Distracted:
            return 0.3;
        case Kind::TimeWarp: {
            // Only ships that are damaged but alive count. With two of them and one activation
            // face the result is 2/6 + 0.1, about 0.43.
            int hurt = 0;
            for (const auto& e : _threats.Enemies()) {
                auto* ship = dynamic_cast<const EnemyShipData*>(e.get());
                if (ship && ship->Health() > 0 && ship->Health() < ship->HealthMax()) ++hurt;
            }
            return p * hurt + 0.1;
        }
        case Kind::CommsOffline:
            return 0.8;
        case Kind::Cosmic:
            return 1.0;
        case Kind::PanelExplosion:
            return ind.HpHull() < 5 ? 1.6 : 1.0;
        case Kind::Cloaked:
            return 0.3;
        case Kind::BoostMorale:
        case Kind::DontPanic:
        case Kind::FriendlyFire:
            // No die changes what they do: Boost Morale helps the crew and leaves when it
            // activates; the other two act as they are drawn and leave by themselves.
            return 0;
    }
    return 0;
}

// What it is worth to be rid of the threat; zero or less means no die should be spent on removing
// it. A meteoroid is judged by the hit it deals on leaving, and the fatal case is tested first so
// that it wins over the wish to finish the game.
double MovePlanner::RemovalValue(const EnemyData& threat) const {
    if (!OnBoard(threat)) return 0;
    const Indicators& ind = *_ship.GetIndicators();
    const std::optional<Kind> kind = KindOf(threat);
    if (kind == Kind::Meteoroid) {
        // It hits the ship for 5 whenever it leaves: take that hit only on full shields, or
        // when the victory waits for it, and never when it would destroy the ship.
        if (MeteoroidHitIsFatal()) return -100;
        if (OnlyThreatLeftForVictory(threat)) return 5;
        return ind.HpShield() >= 3 && ind.HpHull() >= 5 ? 0.6 : -1.0;
    }
    // Harm is spread over the planning horizon. An external threat is worth something even if
    // harmless, because it stands in the way of victory, and more when it is the last one. A
    // harmless internal threat stays at 0.
    double value = Harm(threat) * kHorizon;
    if (!threat.IsInternal()) value += OnlyThreatLeftForVictory(threat) ? 4.0 : 1.5;
    if (kind == Kind::Nebula && !ind.GetShieldsOnline()) value += 0.5;
    return value;
}

// --- Dice ---------------------------------------------------------------------------------

bool MovePlanner::FaceBlocked(Face face) const {
    return _threats.GetAnyEnemyBlocksAssignment(face, false) != nullptr;
}

// The mission must accept the face and no other threat may block it. The threat itself is left out
// of the loop, so its own block on a face does not close its own mission there.
bool MovePlanner::MissionOpenFor(const EnemyData& threat, Face face) const {
    if (!OnBoard(threat) || !threat.CanBeAssignedToMission(face)) return false;
    if (_threats.GetAnyEnemyBlocksAssignment(face, true)) return false;
    for (const auto& other : _threats.Enemies()) {
        if (other.get() != &threat && other->BlocksAssignmentOfFace(face)) return false;
    }
    return true;
}

// The excluded die is the one being judged, which must not count as its own support. Pass null to
// count every free die.
int32_t MovePlanner::FreeDiceOfFace(Face face, const ShipDie* exclude) const {
    int32_t count = 0;
    for (const ShipDie* die : _controller.diceArea()->dice) {
        if (die != exclude && die->IsPendingAssign() && die->GetFace() == face) ++count;
    }
    return count;
}

int32_t MovePlanner::OtherTacticalBudget(const ShipDie* exclude) const {
    // With the face blocked no other Tactical die can follow up, whatever lies free.
    if (FaceBlocked(Face::Tactical)) return 0;
    // Every Tactical die after the first of the round deals 2.
    return 2 * FreeDiceOfFace(Face::Tactical, exclude);
}

// The best worth of firing this die at one target, which is written to bestTarget. When nothing is
// worth shooting it returns 0 and leaves bestTarget untouched, so the caller has to set it to null
// first.
double MovePlanner::DamageWorth(const ShipDie& die, EnemyData** bestTarget) const {
    const int32_t amount = _ship.GetAmountToDamage();
    const int32_t budget = amount + OtherTacticalBudget(&die);
    double best = 0;
    for (const auto& threat : _threats.Enemies()) {
        if (!OnBoard(*threat) || !threat->CanBeDamaged()) continue;
        const int32_t hp = HealthOf(*threat);
        const double removal = RemovalValue(*threat);
        if (removal <= 0 || hp <= 0) continue;
        // Removal worth is shared over the health left. With removal 6, 4 hp and 2 damage, the die
        // earns 2 * 1.5 = 3.0.
        const double perPoint = removal / hp;
        double worth = std::min(amount, hp) * perPoint;
        // A ship that cannot fall this round even with the other Tactical dice is discounted: the
        // 3.0 above becomes 1.8 when no second die is free. A kill by this die alone earns 0.5
        // extra.
        if (hp > budget) worth *= 0.6;
        if (hp <= amount) worth += 0.5;
        if (worth > best) {
            best = worth;
            if (bestTarget) *bestTarget = threat.get();
        }
    }
    return best;
}

// The worth of putting this die on the threat's mission, or -1 when the mission is closed, the die
// fits no set or removal is not wanted. It looks for the set that would be nearest to completion
// with this die added, then asks whether the free dice could finish it.
double MovePlanner::MissionWorth(const ShipDie& die, Face face, const EnemyData& threat) const {
    if (!MissionOpenFor(threat, face)) return -1;
    std::map<Face, int32_t> assigned;
    for (const ShipDie* d : threat.AwayMission().AssignedDice()) ++assigned[d->GetFace()];
    int32_t bestRemaining = std::numeric_limits<int32_t>::max();
    bool coverable = false;
    for (const auto& set : threat.AwayMission().Missions()) {
        std::map<Face, int32_t> left;
        for (const auto& [f, count] : set) left[f] += count;
        // Takes off the dice already assigned. For a set of two Tactical and one Medical with one
        // Tactical assigned, one of each is left; a Tactical die then leaves one Medical to find.
        for (auto& [f, count] : left) count = std::max(0, count - assigned[f]);
        if (left[face] <= 0) continue;  // this die would not count towards this set
        --left[face];
        int32_t remaining = 0;
        bool canCover = true;
        for (const auto& [f, count] : left) {
            remaining += count;
            // This die is excluded because it has just been used for its own face.
            if (count > FreeDiceOfFace(f, &die)) canCover = false;
        }
        // Fewer missing dice win. Between equal sets it is enough that one of them can be covered.
        if (remaining < bestRemaining) {
            bestRemaining = remaining;
            coverable = canCover;
        } else if (remaining == bestRemaining) {
            coverable = coverable || canCover;
        }
    }
    // Still at the start value when no set had room for this face.
    if (bestRemaining == std::numeric_limits<int32_t>::max()) return -1;
    double removal = RemovalValue(threat);
    const std::optional<Kind> kind = KindOf(threat);
    if (kind == Kind::Boarding) {
        // The mission die goes to the infirmary; shooting a worn ship is cheaper.
        removal -= 1.5;
        if (HealthOf(threat) <= 2) removal -= 1.0;
    } else if (kind == Kind::Distracted) {
        // Ending this threat gains 1.0 for each die that is distracted now.
        removal += 1.0 * _controller.diceArea()->GetDiceInState(ShipDie::State::Distracted);
    }
    if (removal <= 0) return -1;
    // Completing the mission earns the full worth, a start that the free dice can finish earns 80
    // percent. Otherwise the worth is quartered and divided by the dice still missing, less 0.8
    // for the tied-up die: removal 8 with two missing gives 8 * 0.25 / 2 - 0.8 = 0.2.
    if (bestRemaining == 0) return removal;
    if (coverable) return removal * 0.8;
    // A die on an unfinished mission is out of the crew until the mission ends.
    return removal * 0.25 / bestRemaining - 0.8;
}

// Stasis saves the harm the threat would do. A threat that cannot be beamed or is already held
// gives -1, so it is never chosen.
double MovePlanner::StasisWorth(const EnemyData& threat) const {
    if (!threat.CanBeStasisBeamed() || threat.IsInStasis()) return -1;
    return Harm(threat);
}

// Values the die as if it showed the given face, which need not be its real one; this is how
// changes and re-rolls are judged. It changes nothing in the game. If nothing qualifies, the
// returned move keeps its default action.
MovePlanner::Move MovePlanner::BestForFace(ShipDie& die, Face face,
                                           const std::function<bool(Action)>& allowed) const {
    Move best;
    best.die = &die;
    // Keeps the better option. An equal value does not replace the earlier one, so the order of
    // the calls below decides ties.
    auto consider = [&](Action action, double value, EnemyData* target) {
        if (!allowed(action) || value <= best.value) return;
        best.action = action;
        best.value = value;
        best.target = target;
    };
    const Indicators& ind = *_ship.GetIndicators();
    const DiceArea& dice = *_controller.diceArea();
    // A blocked face shuts only the face's own action. Missions are weighed after this block,
    // since MissionOpenFor makes its own check.
    if (!FaceBlocked(face)) {
        switch (face) {
            case Face::Engineering: {
                // Limited to the hull that is really missing, so a large repair on a nearly whole
                // ship is not overrated.
                int32_t repaired =
                    std::min(_ship.GetAmountToRepair(), ind.hpHullMax - ind.HpHull());
                if (repaired > 0) consider(Action::RepairHull, repaired * HullWeight(), nullptr);
                break;
            }
            case Face::Medical: {
                // One sick die gives 2.0 and three give 8.0. One scanner also gives 2.0, and that
                // tie goes to the infirmary because it is considered first.
                int32_t sick = dice.GetDiceInState(ShipDie::State::Infirmary);
                if (sick > 0) {
                    consider(Action::ReturnInfirmary, sick * 2.0 + (sick >= 3 ? 2.0 : 0.0),
                             nullptr);
                }
                int32_t scanners = dice.GetDiceInState(ShipDie::State::Scanner);
                if (scanners > 0) {
                    consider(Action::ReturnScanner, 2.0 + (scanners >= 2 ? 1.0 : 0.0), nullptr);
                }
                break;
            }
            case Face::Science: {
                if (ind.CanRechargeShields()) {
                    // At hull 4 or less shields count half as much again: two missing points give
                    // 1.2 at hull 5 and 1.8 at hull 4.
                    double missing = ind.hpShieldMax - ind.HpShield();
                    consider(Action::RechargeShields,
                             missing * 0.6 * (ind.HpHull() <= 4 ? 1.5 : 1.0), nullptr);
                }
                EnemyData* target = ChooseStasisTarget([](const EnemyData&) { return true; });
                if (target) consider(Action::StasisBeam, StasisWorth(*target), target);
                break;
            }
            case Face::Tactical: {
                EnemyData* target = nullptr;
                // The target stays null when no shot is worthwhile, and then no damage move is
                // offered.
                double worth = DamageWorth(die, &target);
                if (target) consider(Action::DealDamage, worth, target);
                break;
            }
            case Face::Commander:
            case Face::Scanner:
            case Face::None:
                break;
        }
    }
    if (face != Face::Scanner && face != Face::None) {
        for (const auto& threat : _threats.Enemies()) {
            double worth = MissionWorth(die, face, *threat);
            if (worth > 0) consider(Action::AssignMission, worth, threat.get());
        }
    }
    return best;
}

// Weighs a Commander die's missions against changing one other free die or re-rolling them all.
// The others are valued through BestForFace with a face other than Commander, so this method never
// calls itself.
MovePlanner::Move MovePlanner::BestCommanderMove(ShipDie& die,
                                                 const std::set<const ShipDie*>& skipped,
                                                 const std::function<bool(Action)>& allowed) const {
    Move best = BestForFace(die, Face::Commander, allowed);  // its missions
    if (FaceBlocked(Face::Commander)) return best;
    const DiceArea& dice = *_controller.diceArea();
    std::vector<ShipDie*> others;
    for (ShipDie* d : dice.dice) {
        if (d != &die && d->IsPendingAssign()) others.push_back(d);
    }
    if (others.empty()) return best;  // both rows need a second free die

    const int32_t scanners = dice.GetDiceInState(ShipDie::State::Scanner);
    // The cost of rolling a Scanner, which is higher once two are already locked.
    const double scannerPenalty = scanners >= 2 ? -2.0 : -0.5;
    constexpr Face kUsefulFaces[] = {Face::Engineering, Face::Medical, Face::Science,
                                     Face::Tactical};
    double rerollGain = 0;
    bool someoneUseful = false;
    for (ShipDie* d : others) {
        // A Commander die gets a flat 0.3 in place of a full valuation, which would lead back into
        // this method. As 0.3 is not above the limit below, such a die does not hold back a
        // re-roll.
        double current = d->GetFace() == Face::Commander
                             ? 0.3
                             : std::max(0.0, BestForFace(*d, d->GetFace(), kAnyAction).value);
        // Dice the caller has set aside will not be used, so they are no reason to wait with the
        // re-roll.
        if (current > 0.3 && !skipped.count(d)) someoneUseful = true;
        double sum = 0.3 + scannerPenalty;  // the Commander and Scanner faces
        for (Face f : kUsefulFaces) {
            double worth = std::max(0.0, BestForFace(*d, f, kAnyAction).value);
            sum += worth;
            if (f == d->GetFace() || d->GetFace() == Face::Commander) continue;
            // The gain is over what the die can do already, less 0.1 so that a near-equal face is
            // not worth a change. The value to beat may be a mission found above or an earlier
            // change. Commander dice are not offered for a change.
            double gain = worth - current - 0.1;
            if (allowed(Action::ChangeDie) && gain > best.value) {
                best.action = Action::ChangeDie;
                best.value = gain;
                best.target = nullptr;
                best.dieToChange = d;
                best.newFace = f;
            }
        }
        // The average over six faces less the present worth, summed over the other dice. A
        // Commander die whose four useful faces add up to 3.0, with no scanner locked, gives (0.3
        // - 0.5 + 3.0) / 6 - 0.3, about 0.17.
        rerollGain += sum / 6.0 - current;
    }
    // A re-roll throws every free die again, so it waits until the useful ones are used.
    if (!someoneUseful && allowed(Action::Reroll) && rerollGain > best.value) {
        // Every field is set again, since a change found in the loop may have left its die and
        // face behind.
        best.action = Action::Reroll;
        best.value = rerollGain;
        best.target = nullptr;
        best.dieToChange = nullptr;
        best.newFace = Face::None;
    }
    return best;
}

// Values one die under the caller's filter, with no dice set aside. Below the threshold only the
// action becomes None; the other fields keep the rejected move, so read the action first.
MovePlanner::Move MovePlanner::BestMoveForDie(ShipDie& die,
                                              const std::function<bool(Action)>& allowed) const {
    static const std::set<const ShipDie*> kNone;
    Move move = die.GetFace() == Face::Commander ? BestCommanderMove(die, kNone, allowed)
                                                 : BestForFace(die, die.GetFace(), allowed);
    if (move.value < kWorthwhile) move.action = Action::None;
    return move;
}

// The best move over all free dice that are not skipped, or EndTurn. Dice showing Scanner or None
// have nothing to offer and are passed over. It only plans: the caller carries out the move and
// asks again, as each action alters the values.
MovePlanner::Move MovePlanner::ChooseMove(const std::set<const ShipDie*>& skipped) const {
    Move best;
    best.action = Action::EndTurn;
    for (ShipDie* die : _controller.diceArea()->dice) {
        if (!die->IsPendingAssign() || skipped.count(die)) continue;
        Face face = die->GetFace();
        if (face == Face::Scanner || face == Face::None) continue;
        Move move = face == Face::Commander ? BestCommanderMove(*die, skipped, kAnyAction)
                                            : BestForFace(*die, face, kAnyAction);
        // Only a strictly better move replaces the last, so of two equal dice the earlier one
        // acts.
        if (move.action != Action::None && move.value > best.value) best = move;
    }
    if (best.value < kWorthwhile) {
        // Starts from a fresh move, so that EndTurn carries no die or target from the rejected
        // one.
        best = Move{};
        best.action = Action::EndTurn;
    }
    return best;
}

// --- Targets ------------------------------------------------------------------------------

EnemyData* MovePlanner::ChooseDamageTarget(
    const ShipDie& die, int32_t remaining, bool focus,
    const std::function<bool(const EnemyData&)>& tappable) const {
    // With focus one tap spends all the remaining points, otherwise a single point. This matters
    // only for the threats that must not be finished.
    const int32_t perTap = focus ? remaining : 1;
    // Counts the damage other Tactical dice can still add: 1 point left and one free die give 3,
    // so a ship with 3 hp can fall this round.
    const int32_t budget = remaining + OtherTacticalBudget(&die);
    EnemyData* best = nullptr;
    double bestScore = -std::numeric_limits<double>::infinity();
    for (const auto& threat : _threats.Enemies()) {
        if (!OnBoard(*threat) || !threat->CanBeDamaged() || !tappable(*threat)) continue;
        const int32_t hp = HealthOf(*threat);
        if (hp <= 0) continue;
        const double removal = RemovalValue(*threat);
        double score;
        if (removal <= 0) {
            // Points that would otherwise be lost may wear down a meteoroid, as long as this
            // tap does not finish it.
            if (perTap >= hp) continue;
            // A tiny score, so that such a target is normally taken only when no threat worth
            // removing can be tapped.
            score = 0.001;
        } else if (hp <= budget) {
            // What can fall this round falls, the most dangerous first.
            score = 100.0 + removal - 0.01 * hp;
        } else {
            // A ship that will survive the round scores its worth per point. With a budget of 3,
            // removal 8 on 4 hp gives 2.0 and loses to removal 5 on 3 hp, which gives 104.97.
            score = removal / hp;
        }
        if (score > bestScore) {
            bestScore = score;
            best = threat.get();
        }
    }
    return best;
}

// The tappable threat whose stasis saves the most. Starting from 0 leaves out threats that do no
// harm, so the result is null when the beam would gain nothing.
EnemyData* MovePlanner::ChooseStasisTarget(
    const std::function<bool(const EnemyData&)>& tappable) const {
    EnemyData* best = nullptr;
    double bestWorth = 0;
    for (const auto& threat : _threats.Enemies()) {
        if (!tappable(*threat)) continue;
        double worth = StasisWorth(*threat);
        if (worth > bestWorth) {
            bestWorth = worth;
            best = threat.get();
        }
    }
    return best;
}

EnemyData* MovePlanner::ChooseMissionTarget(
    const ShipDie& die, const std::function<bool(const EnemyData&)>& tappable) const {
    EnemyData* best = nullptr;
    // Starts below any worth, so an open mission is returned even if it is valued at -1. Here a
    // target has to be named; BestForFace has the stricter test and wants a worth above 0. The
    // result is null only when no tappable threat is open to the face.
    double bestWorth = -std::numeric_limits<double>::infinity();
    for (const auto& threat : _threats.Enemies()) {
        if (!tappable(*threat) || !MissionOpenFor(*threat, die.GetFace())) continue;
        double worth = MissionWorth(die, die.GetFace(), *threat);
        if (worth > bestWorth) {
            bestWorth = worth;
            best = threat.get();
        }
    }
    return best;
}

// The face that would make this die most useful now, or None when no face has a positive worth.
// Commander and Scanner are not tried.
ShipDie::Face MovePlanner::ChooseNewFace(const ShipDie& die) const {
    Face best = Face::None;
    double bestWorth = 0;
    // BestForFace takes a mutable die only to store its address in the move, and that move is
    // dropped here, so the die is not changed.
    ShipDie& target = const_cast<ShipDie&>(die);
    for (Face f : {Face::Engineering, Face::Medical, Face::Science, Face::Tactical}) {
        double worth = BestForFace(target, f, kAnyAction).value;
        if (worth > bestWorth) {
            bestWorth = worth;
            best = f;
        }
    }
    return best;
}
