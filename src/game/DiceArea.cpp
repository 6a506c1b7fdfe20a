/*
 * Keeps the row of crew dice in step with the game and answers questions about their states. Start
 * and Kickstart both collect the dice from the child nodes, and Kickstart then stores the
 * controller that taps and drags are forwarded to. The bulk setters and counters walk the same
 * list in row order and keep no tallies of their own, so their answers follow each die's current
 * state.
 */
#include "game/DiceArea.h"

#include <algorithm>

#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"
#include "game/states/IGameInteractionState.h"
#include "persistence/SerializedGame.h"
#include "platform/Node.h"
#include "threats/ThreatArea.h"

DiceArea::DiceArea(const Views& views) : _views(views) {}

void DiceArea::Start() {
    if (dice.empty()) GetNode().GetBehavioursInChildren(dice);
    AdoptDice();
}

void DiceArea::Kickstart(GameController& gameController, const SerializedGame* saveGame) {
    // The same lookup as in Start, guarded by the empty check, so the two may run in either order
    // without listing a die twice.
    if (dice.empty()) GetNode().GetBehavioursInChildren(dice);
    AdoptDice();
    _gameController = &gameController;
    for (ShipDie* die : dice) die->SetUpViews();
    if (saveGame) {
        // A save holds six dice; extra records cannot come from the game and are ignored.
        size_t count = std::min(saveGame->ShipDice.size(), dice.size());
        // With four saved records and six dice, the count is four and the last two dice keep what
        // set-up gave them. The state is written after the face, so it is the last saved value
        // applied.
        for (size_t k = 0; k < count; ++k) {
            dice[k]->SetFace(saveGame->ShipDice[k].Face);
            dice[k]->SetState(saveGame->ShipDice[k].State);
        }
    }
}

void DiceArea::OnDieClicked(ShipDie& die) {
    // Until Kickstart has run there is no controller, and a tap does nothing.
    if (!_gameController) return;
    if (IGameInteractionState* state = _gameController->GetInteractionState()) {
        state->OnDieClicked(die);
    }
}

void DiceArea::OnDieDragBegan(ShipDie& die) {
    if (_gameController) {
        if (ThreatArea* threats = _gameController->threatArea()) threats->OnDieDragBegan(die);
        if (ShipArea* ship = _gameController->shipArea()) {
            if (Indicators* indicators = ship->GetIndicators()) indicators->OnDieDragBegan(die);
        }
    }
    // The dragged die is in this list too, so it gets the call along with the others, after the
    // threats and the indicators.
    for (ShipDie* d : dice) d->OnDieDragBegan(die);
}

void DiceArea::OnDieDragEnded(ShipDie& die) {
    if (_gameController) {
        if (ThreatArea* threats = _gameController->threatArea()) threats->OnDieDragEnded(die);
        if (ShipArea* ship = _gameController->shipArea()) {
            if (Indicators* indicators = ship->GetIndicators()) indicators->OnDieDragEnded(die);
        }
    }
    for (ShipDie* d : dice) d->OnDieDragEnded(die);
}

void DiceArea::SetReadyUnitTo(ShipDie::State state) {
    for (ShipDie* die : dice) {
        if (die->IsInPlayerPool()) {
            die->SetState(state);
            // Stopping here changes one die per call; a caller that needs two dice moved must call
            // twice.
            return;
        }
    }
}

void DiceArea::SetDiceWithFaceTo(ShipDie::Face face, ShipDie::State state) {
    for (ShipDie* die : dice) {
        // Dice away on a mission keep their state, even when they show the face.
        if (die->face == face && die->GetState() != ShipDie::State::Mission) die->SetState(state);
    }
}

void DiceArea::ReturnAllUnitsInState(ShipDie::State state) {
    for (ShipDie* die : dice) {
        if (die->GetState() == state) die->SetReturn();
    }
}

int32_t DiceArea::GetUnassignedDice() const {
    return GetDiceInState(ShipDie::State::None);
}

int32_t DiceArea::GetDiceInState(ShipDie::State state) const {
    int32_t count = 0;
    for (ShipDie* die : dice) count += die->GetState() == state ? 1 : 0;
    return count;
}

ShipDie* DiceArea::FindDie(const std::string& name) const {
    for (ShipDie* die : dice) {
        if (die->GetNode().Name() == name) return die;
    }
    return nullptr;
}
