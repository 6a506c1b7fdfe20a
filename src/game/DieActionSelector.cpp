/*
 * Decides which actions a crew die can take at this moment, answering with an empty optional for
 * yes and a translated reason for no. CanDoAnything picks the rules that fit the die's face and
 * passes each through CanBeAssigned, which looks for a blocking threat before it asks the rule
 * itself. The rules keep no state and read the controller's areas on each call, so an answer holds
 * only until the game changes. Calling a rule directly skips the blocking check.
 */
#include "game/DieActionSelector.h"

#include "game/DiceArea.h"
#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"
#include "game/ShipDie.h"
#include "platform/Engine.h"
#include "services/LocalizationManager.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"

namespace {

// The returned optional holds a value even if the translated text is empty, so callers must test
// the optional and not the string.
DieActionSelector::Reason Because(GameController& gameController, const char* tid) {
    return LocalizationManager::Of(gameController.GetEngine()).Translate(tid);
}

// Null when there is no ship area; the rules using it then report their action as unavailable.
Indicators* IndicatorsOf(GameController& gameController) {
    ShipArea* ship = gameController.shipArea();
    return ship ? ship->GetIndicators() : nullptr;
}

}  // namespace

DieActionSelector::Reason DieActionSelector::CanBeAssigned(const ShipDie& shipDie,
                                                           GameController& gameController,
                                                           Rule detailCallback) {
    if (ThreatArea* threats = gameController.threatArea()) {
        // The mission rule is recognised by its function address. Wrapping it in another function
        // would make the threat area treat the request as an ordinary action.
        bool assignMission = detailCallback == &DieActionSelector::CanGoToMission;
        if (EnemyData* blocking = threats->GetAnyEnemyBlocksAssignment(shipDie.face, assignMission)) {
            LocalizationManager& localization = LocalizationManager::Of(gameController.GetEngine());
            // The blocking threat's name is translated first and then placed into the translated
            // sentence. This reason takes precedence over the rule's own, which is not evaluated.
            return localization.TranslateFormat("tid.die_action_reason.threat",
                                                localization.Translate(blocking->GetName()));
        }
    }
    return detailCallback(shipDie, gameController);
}

DieActionSelector::Reason DieActionSelector::CanRerollWithCommander(const ShipDie&,
                                                                    GameController& gameController) {
    DiceArea* dice = gameController.diceArea();
    // The count covers every die in state None, including the acting Commander while it is still
    // unassigned. With only that die left the count is 1 and the action is refused; one more
    // unassigned die makes it 2 and allows it.
    if (dice && dice->GetUnassignedDice() >= 2) return std::nullopt;
    return Because(gameController, "tid.die_action_reason.noships");
}

DieActionSelector::Reason DieActionSelector::CanDamageWithTactics(const ShipDie&,
                                                                  GameController& gameController) {
    ThreatArea* threats = gameController.threatArea();
    if (threats && threats->GetAnyEnemyCanBeDamaged()) return std::nullopt;
    return Because(gameController, "tid.die_action_reason.noships");
}

DieActionSelector::Reason DieActionSelector::CanReturnFromInfirmary(
    const ShipDie&, GameController& gameController) {
    DiceArea* dice = gameController.diceArea();
    // One die in the infirmary is enough, whatever face it shows; the acting die plays no part in
    // the test.
    if (dice && dice->GetDiceInState(ShipDie::State::Infirmary) > 0) return std::nullopt;
    return Because(gameController, "tid.die_action_reason.noinfirmary");
}

DieActionSelector::Reason DieActionSelector::CanReturnScanners(const ShipDie&,
                                                               GameController& gameController) {
    DiceArea* dice = gameController.diceArea();
    if (dice && dice->GetDiceInState(ShipDie::State::Scanner) > 0) return std::nullopt;
    return Because(gameController, "tid.die_action_reason.noscanner");
}

DieActionSelector::Reason DieActionSelector::CanRechargeShields(const ShipDie&,
                                                                GameController& gameController) {
    Indicators* indicators = IndicatorsOf(gameController);
    if (indicators && indicators->CanRechargeShields()) return std::nullopt;
    // Reached only when recharging is impossible, to choose between two explanations: shields that
    // are online are reported as charged, others as offline. Missing indicators count as online
    // here, so the reason is then the charged one.
    bool online = !indicators || indicators->GetShieldsOnline();
    return Because(gameController, online ? "tid.die_action_reason.shieldscharged"
                                          : "tid.die_action_reason.shieldsoffline");
}

DieActionSelector::Reason DieActionSelector::CanStasisBeam(const ShipDie&,
                                                           GameController& gameController) {
    ThreatArea* threats = gameController.threatArea();
    if (threats && threats->GetAnyEnemyCanBeStasisBeamed()) return std::nullopt;
    return Because(gameController, "tid.die_action_reason.nostasis");
}

DieActionSelector::Reason DieActionSelector::CanRepairHull(const ShipDie&,
                                                           GameController& gameController) {
    Indicators* indicators = IndicatorsOf(gameController);
    if (indicators && indicators->CanRepairHull()) return std::nullopt;
    return Because(gameController, "tid.die_action_reason.hullrepaired");
}

DieActionSelector::Reason DieActionSelector::CanGoToMission(const ShipDie& shipDie,
                                                            GameController& gameController) {
    ThreatArea* threats = gameController.threatArea();
    // The only rule here that looks at the die itself: a mission must accept the face it shows
    // now, so changing the face can change the answer.
    if (threats && threats->GetAnyEnemyHasMissionWithFace(shipDie.face)) return std::nullopt;
    return Because(gameController, "tid.die_action_reason.nomission");
}

bool DieActionSelector::CanDoAnything(const ShipDie& shipDie, GameController& gameController) {
    // An empty optional means possible, hence the negation: a returned reason turns into false.
    auto available = [&](Rule rule) { return !CanBeAssigned(shipDie, gameController, rule); };
    bool faceRows = false;
    switch (shipDie.face) {
        case ShipDie::Face::Commander:
            faceRows = available(&CanRerollWithCommander);
            break;
        case ShipDie::Face::Engineering:
            faceRows = available(&CanRepairHull);
            break;
        case ShipDie::Face::Medical:
            // Either row is enough. With an empty infirmary but one die in state Scanner, the
            // first test fails and the second makes the result true.
            faceRows = available(&CanReturnFromInfirmary) || available(&CanReturnScanners);
            break;
        case ShipDie::Face::Science:
            faceRows = available(&CanRechargeShields) || available(&CanStasisBeam);
            break;
        case ShipDie::Face::Tactical:
            faceRows = available(&CanDamageWithTactics);
            break;
        // These faces have no action rows of their own, so a mission is all that can keep such a
        // die from counting as idle.
        case ShipDie::Face::Scanner:
        case ShipDie::Face::None:
            break;
    }
    // Missions are open to any face and are asked about last, only when no face action is
    // available. A Tactical die with nothing to damage still returns true if a mission takes its
    // face.
    return faceRows || available(&CanGoToMission);
}
