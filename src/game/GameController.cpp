/*
 * Runs the turn cycle: PlayerRoll, PlayerRolling, PlayerAssign, Enemy and back. Start finds the
 * areas, restores a saved game if there is one and waits in PlayerRoll. RollDice and its scanner
 * checks lead to PlayerAssign, DiscardDice hands the turn to the threat area, and
 * OnEnemyPhaseEnded opens the next round. Clicks on dice go to the current interaction state, and
 * actions that spend a die are recorded with the undo manager. The phase, the interaction state
 * and the number of the latest scanner check decide which input and which delayed callbacks still
 * count.
 */
#include "game/GameController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "game/DiceArea.h"
#include "game/EnemyTurnLog.h"
#include "game/IGameScreens.h"
#include "game/Indicators.h"
#include "game/InteractButton.h"
#include "game/SavedGameCapture.h"
#include "game/SavedGameCheck.h"
#include "game/ShipArea.h"
#include "game/TutorialGates.h"
#include "game/ZelvoCombatData.h"
#include "game/actions/PlayerActionDiscardDie.h"
#include "game/actions/PlayerActionRechargeShields.h"
#include "game/actions/PlayerActionRepairHull.h"
#include "game/actions/PlayerActionReturnInfirmary.h"
#include "game/actions/PlayerActionReturnScanner.h"
#include "game/actions/UndoManager.h"
#include "game/popups/DieActionSelector.h"
#include "game/popups/DieFaceSelector.h"
#include "game/popups/SelectionPrompt.h"
#include "game/states/GameInteractionStateAssign.h"
#include "game/states/GameInteractionStateAssignToMission.h"
#include "game/states/GameInteractionStateChangeDie.h"
#include "game/states/GameInteractionStateDamageEnemy.h"
#include "game/states/GameInteractionStateNone.h"
#include "game/states/GameInteractionStateRoll.h"
#include "game/states/GameInteractionStateStasisBeam.h"
#include "persistence/GameSettings.h"
#include "persistence/GameStats.h"
#include "persistence/ISavedGameStore.h"
#include "persistence/SerializedGame.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ScreenMetrics.h"
#include "platform/SeededRandom.h"
#include "services/AudioMaster.h"
#include "services/LocalizationManager.h"
#include "services/SceneNames.h"
#include "services/Services.h"
#include "threats/ThreatArea.h"
#include "ui/AnimationTarget.h"
#include "ui/PopupController.h"
#include "ui/PopupPaths.h"
#include "ui/PopupYesNo.h"

// The stats exist from construction, so damage or a new round can be counted before Start puts the
// saved or new ones in their place.
GameController::GameController()
    : _undoManager(std::make_unique<UndoManager>(*this)),
      _gameStats(std::make_shared<GameStats>(true)) {}

GameController::~GameController() = default;

// --- Scenes ---------------------------------------------------------------------------------

Vec2 GameController::TabletReferenceSize(const ScreenMetrics& screen) {
    float inches = screen.ShorterSideInches();
    // The width grows by 100 for each inch of the shorter side beyond 4.5, so 7.5 inches give 750
    // + 300 = 1050. At 4.5 inches or less it stays 750.
    return {750.0f + 100.0f * std::max(0.0f, inches - 4.5f), 1000.0f};
}

const char* GameController::PhaseName(PhaseState phase) {
    switch (phase) {
        case PhaseState::PlayerRoll:
            return "PlayerRoll";
        case PhaseState::PlayerRolling:
            return "PlayerRolling";
        case PhaseState::PlayerAssign:
            return "PlayerAssign";
        case PhaseState::Enemy:
            break;
    }
    return "Enemy";
}

// --- Scene start ----------------------------------------------------------------------------

void GameController::FindAreas() {
    Node* root = GetEngine().Root();
    if (!root) return;
    _diceArea = root->GetBehaviourInChildren<DiceArea>();
    _shipArea = root->GetBehaviourInChildren<ShipArea>();
    _threatArea = root->GetBehaviourInChildren<ThreatArea>();
    _popupController = Services::Of(GetEngine()).popupController;
    _screens = root->GetBehaviourInChildren<IGameScreens>();
    _enemyTurnLog = root->GetBehaviourInChildren<EnemyTurnLog>();
    if (_enemyTurnLog) _enemyTurnLog->SetGameController(this);
    // The die belongs to the dice area but is used by the threat area, so the link can be made
    // only when both were found.
    if (_threatArea && _diceArea) _threatArea->SetEnemyDie(_diceArea->ThreatDie());
}

// The order matters. The areas are found first because the interact button comes from one of them.
// The phase and the roll state are set before the threats are placed, because
// OnInitialThreatsSpawned reads the phase and may run inside this call.
void GameController::Start() {
    Engine& engine = GetEngine();
    Services& services = Services::Of(engine);
    const ScreenMetrics& screen = engine.GetPlatform().screen;
    if (SceneNames::IsTablet(screen)) engine.SetReferenceSize(TabletReferenceSize(screen));

    FindAreas();
    InteractButton* interact = _diceArea ? _diceArea->GetInteractButton() : nullptr;
    if (interact && interact->Button() && interact->Button()->button) {
        interact->Button()->button->AddTapListener([this] { PlayerInteract(); });
    }
    _earlyRoll = engine.Root()->FindIncludingInactive(kEarlyRollName);
    if (_earlyRoll && _earlyRoll->button) {
        _earlyRoll->button->AddTapListener([this] { QueueRoll(); });
    }
    if (Node* pause = engine.Root()->FindIncludingInactive(kPauseButtonName)) {
        if (pause->button) pause->button->AddTapListener([this] { ShowMenu(); });
    }
    if (_popupController) {
        _popupController->SetBackgroundTapHandler([this] { OnPopupBackgroundTapped(); });
    }

    _phaseState = PhaseState::PlayerRoll;
    // Hidden until OnInitialThreatsSpawned shows it, so a tap cannot start the roll while the
    // first threats are still coming in. A tap on the early roll place is queued instead.
    if (interact) interact->GetNode().SetActive(false);
    SetInteractionState(std::make_unique<GameInteractionStateRoll>(*this));

    std::optional<SerializedGame> save;
    // A host's combat starts fresh and leaves the player's saved game unread.
    if (!_zelvoCombatData && services.savedGameStore) {
        save = services.savedGameStore->LoadSavedData(&SavedGameCheck::CheckResumable);
    }
    // Null means a new game. The pointer leads into the local `save`, so it is valid only until
    // this method returns.
    const SerializedGame* saved = save ? &*save : nullptr;

    if (_diceArea) _diceArea->Kickstart(*this, saved);
    if (_shipArea && _shipArea->GetIndicators()) _shipArea->GetIndicators()->Kickstart(this, saved);
    _setUp = true;

    // The threat area places the first threats and then shows the interact button; without
    // one (a test scene) the empty placement is done at once.
    if (_threatArea) {
        _threatArea->Kickstart(*this, saved, _zelvoCombatData);
    } else {
        OnInitialThreatsSpawned();
    }

    // Only once the three areas are restored: whatever they drew from the generator, the
    // resumed round draws what the saved one would have drawn.
    if (saved) {
        engine.GetPlatform().random.SetState(saved->RandomState);
        services.settings.SetDifficulty(saved->Difficulty);
    }
    // A saved game without stats goes on with new ones, so the pointer is set in both cases.
    _gameStats = saved && saved->GameStats ? saved->GameStats : std::make_shared<GameStats>(true);
}

void GameController::Update(float dt) {
    // States replaced since the last frame are destroyed here, before input is handled, when their
    // own code is no longer running.
    _retiredStates.clear();
    if (_gameStats) _gameStats->GameDuration += dt;

    Engine& engine = GetEngine();
    HandleShortcuts(engine.ShortcutsThisFrame());
    if (!engine.BackPressedThisFrame() || TutorialInProgress()) return;
    // An ended game has to be left by loading the menu, because ClosePopup refuses to close
    // anything once the game is over.
    if (_gameEnded) {
        engine.LoadScene(SceneNames::kMenu);
    } else if (!AnyPopupOpen()) {
        ShowPauseMenu(true);
    } else {
        ClosePopup();
    }
}

// --- Entry points ---------------------------------------------------------------------------

void GameController::OnInitialThreatsSpawned() {
    InteractButton* interact = _diceArea ? _diceArea->GetInteractButton() : nullptr;
    // The early roll place has done its work: from here on the interact button takes the taps.
    if (_earlyRoll) _earlyRoll->SetActive(false);
    if (interact) {
        interact->GetNode().SetActive(true);
        interact->PlayAppearAnimation();
    }
    UpdateInteractButton();
    // The player asked for the roll while the threats came in: it starts now.
    if (_rollQueued && !_gameEnded && _phaseState == PhaseState::PlayerRoll && !AnyPopupOpen()) {
        _rollQueued = false;
        PlayerInteract();
    }
    // A request that could not be met now is dropped, so it cannot start a roll in a later round.
    _rollQueued = false;
}

void GameController::QueueRoll() {
    // One request is enough, and it makes sense only before the roll. Further taps give no second
    // sound.
    if (_rollQueued || _phaseState != PhaseState::PlayerRoll) return;
    if (!TutorialAllowsButton(kInteractButtonName)) return;
    _rollQueued = true;
    PlaySound(static_cast<int32_t>(AudioMaster::SoundId::Click));
    // The tap is seen: the place says the roll is coming.
    if (Node* text = _earlyRoll ? _earlyRoll->FindIncludingInactive(kEarlyRollTextName) : nullptr) {
        text->SetActive(true);
    }
}

void GameController::OnEnemyPhaseEnded() {
    // The phase is set before StartPlayerPhase, which chooses the look of the button by it and
    // then saves the game.
    _phaseState = PhaseState::PlayerRoll;
    SetInteractionState(std::make_unique<GameInteractionStateRoll>(*this));
    if (_diceArea) {
        if (Node* enemyPanel = _diceArea->PanelEnemyPhase()) enemyPanel->SetActive(false);
        if (Node* playerPanel = _diceArea->PanelPlayerPhase()) playerPanel->SetActive(true);
    }
    StartPlayerPhase();
}

void GameController::DamagePlayer(int32_t damage, bool ignoresShields) {
    if (_gameEnded) return;
    // The stats take the full damage of the hit, before the ship area works out what the shields
    // do with it. A true result from the ship area means the game is lost.
    _gameStats->DamageTaken += damage;
    _gameStats->RoundDamageTaken += damage;
    if (_shipArea && _shipArea->DamagePlayer(damage, ignoresShields)) OnGameEnded(false);
}

void GameController::SetReadyUnitTo(ShipDie::State state) {
    if (_diceArea) _diceArea->SetReadyUnitTo(state);
    // The change may have blocked the last free die, and a crew with all dice blocked loses the
    // game.
    CheckAllDiceBlocked();
}

void GameController::CheckVictory() {
    // Only the external threats have to be gone. Enemies that are still alive do not prevent the
    // victory; they are counted in the stats as remaining.
    if (_gameEnded || !_threatArea || !_threatArea->AllExternalThreatsDefeated()) return;
    _gameStats->EnemiesRemaining = _threatArea->AliveEnemiesCount();
    OnGameEnded(true);
}

void GameController::ReturnScanner(ShipDie* dieUsed, ShipDie* scanner) {
    PlaySound(static_cast<int32_t>(AudioMaster::SoundId::ReturnScanner));
    // With no scanner named, the first one in the order of the dice is taken. If there is none,
    // the method ends before `dieUsed` is recorded or reported as used.
    if (!scanner) {
        for (ShipDie* die : Dice()) {
            if (die->GetState() == ShipDie::State::Scanner) {
                scanner = die;
                break;
            }
        }
    }
    if (!scanner) return;
    scanner->SetReturn();
    // A return that costs no die leaves no step to undo and does not tell the ship area of a used
    // face.
    if (dieUsed) {
        _undoManager->AddLastAction(
            std::make_unique<PlayerActionReturnScanner>(*this, *dieUsed, *scanner));
        OnDieUsed(*dieUsed);
    }
}

void GameController::RechargeShields(ShipDie& dieUsed) {
    PlaySound(static_cast<int32_t>(AudioMaster::SoundId::ChargeShield));
    Indicators* indicators = _shipArea ? _shipArea->GetIndicators() : nullptr;
    // Read before the recharge, because the undo step needs the old points. Read afterwards, it
    // would record the recharged value.
    int32_t previous = indicators ? indicators->hpShield : 0;
    _undoManager->AddLastAction(
        std::make_unique<PlayerActionRechargeShields>(*this, dieUsed, previous));
    if (indicators) indicators->RechargeShields();
    OnDieUsed(dieUsed);
}

void GameController::RepairHull(ShipDie& dieUsed) {
    PlaySound(static_cast<int32_t>(AudioMaster::SoundId::Repair));
    Indicators* indicators = _shipArea ? _shipArea->GetIndicators() : nullptr;
    // Here the change comes before the undo step, the other way round from RechargeShields,
    // because the step stores the amount that RepairHull returns.
    int32_t repaired = indicators ? indicators->RepairHull(_shipArea->GetAmountToRepair()) : 0;
    _undoManager->AddLastAction(std::make_unique<PlayerActionRepairHull>(*this, dieUsed, repaired));
    OnDieUsed(dieUsed);
}

void GameController::ReturnFromInfirmary(ShipDie& dieUsed) {
    PlaySound(static_cast<int32_t>(AudioMaster::SoundId::Heal));
    std::vector<ShipDie*> returned;
    for (ShipDie* die : Dice()) {
        if (die->GetState() == ShipDie::State::Infirmary) {
            die->SetReturn();
            // The undo step gets the exact dice that this action brought back, so they need not be
            // found again by their state.
            returned.push_back(die);
        }
    }
    _undoManager->AddLastAction(
        std::make_unique<PlayerActionReturnInfirmary>(*this, dieUsed, std::move(returned)));
    OnDieUsed(dieUsed);
}

// Unlike the actions that use the face, this one skips OnDieUsed, so the ship area is not told of
// it. The button is still updated, since this may have been the last die waiting.
void GameController::DiscardDie(ShipDie& dieUsed) {
    _undoManager->AddLastAction(std::make_unique<PlayerActionDiscardDie>(*this, dieUsed));
    UpdateInteractButton();
}

IGameInteractionState* GameController::DealDamage(ShipDie& die, bool autoSelect) {
    if (!_threatArea || !_shipArea) return nullptr;
    int32_t damage = _shipArea->GetAmountToDamage();
    SetInteractionState(std::make_unique<GameInteractionStateDamageEnemy>(
        damage, die, *this, *_threatArea, autoSelect));
    // This is the state that remains after loading, which may already be another one if the damage
    // state replaced itself. The controller owns it: the caller must not delete it or keep it
    // after the next change of state.
    return _interactionState.get();
}

IGameInteractionState* GameController::StasisBeam(ShipDie& die, bool autoSelect) {
    SetInteractionState(std::make_unique<GameInteractionStateStasisBeam>(die, *this, autoSelect));
    return _interactionState.get();
}

IGameInteractionState* GameController::AssignToMission(ShipDie& die, bool autoSelect) {
    if (!_threatArea) return nullptr;
    SetInteractionState(std::make_unique<GameInteractionStateAssignToMission>(
        die, *this, *_threatArea, autoSelect));
    return _interactionState.get();
}

IGameInteractionState* GameController::ChangeCrewDie(ShipDie& dieUsed) {
    PlaySound(static_cast<int32_t>(AudioMaster::SoundId::Click));
    // The prompt is made first because the new state receives it. False places it in the
    // commander's holder instead of the one that covers the dice.
    SelectionPrompt* prompt = ShowSelectionPrompt(false);
    SetInteractionState(std::make_unique<GameInteractionStateChangeDie>(dieUsed, *this, prompt));
    return _interactionState.get();
}

void GameController::OnCommanderDraggedToDie(ShipDie& dieToChange, ShipDie& dieUsed) {
    GameInteractionStateChangeDie::OnDieDraggedToDie(dieToChange, dieUsed, *this);
}

void GameController::OnDieUsed(ShipDie& die) {
    // The ship area is told first, because the button depends on what the remaining dice can still
    // do.
    if (_shipArea) _shipArea->OnDieUsed(die.face);
    UpdateInteractButton();
}

// --- Interaction states ---------------------------------------------------------------------

void GameController::SetInteractionState(std::unique_ptr<IGameInteractionState> state) {
    if (_interactionState) {
        _interactionState->UnloadState();
        // The old state may still be running the code that replaced it; it is dropped at the
        // next frame.
        _retiredStates.push_back(std::move(_interactionState));
    }
    _interactionState = std::move(state);
    // A load step may set the next state at once (a single target); the inner call's state
    // is the one that remains.
    if (IGameInteractionState* loading = _interactionState.get()) loading->LoadState();
    // Done after loading, so the dice are set for the state that remains, also when the load step
    // has put in another one.
    UpdateDiceInteractability();
}

void GameController::ResetInteractionState() {
    SetInteractionState(std::make_unique<GameInteractionStateAssign>(*this));
}

void GameController::UpdateDiceInteractability() {
    for (ShipDie* die : Dice()) die->UpdateInteractability();
}

void GameController::UpdateInteractButton() {
    InteractButton* interact = _diceArea ? _diceArea->GetInteractButton() : nullptr;
    if (_phaseState == PhaseState::PlayerRoll) {
        if (interact) interact->SetStateRoll();
        return;
    }
    // A press does nothing until the dice have landed and the scanners are resolved.
    if (_phaseState == PhaseState::PlayerRolling) {
        if (interact) interact->SetStateRolling();
        return;
    }
    UpdateDiceInteractability();
    // True when no waiting die can do anything more, the same case in which OnEndTurnClicked ends
    // the turn without asking.
    if (interact) interact->SetStateInteract(!AnyDicePendingAssign());
}

void GameController::OnThreatEffect() {
    // A choice left open would let the player go on with a die that the effect has just taken
    // away.
    CloseChoiceForTakenDie();
    if (_interactionState) _interactionState->OnThreatEffect();
    _undoManager->OnThreatEffect();
    // Outside the assignment the button is set when the phase changes.
    if (_phaseState == PhaseState::PlayerAssign) {
        UpdateInteractButton();
    } else {
        UpdateDiceInteractability();
    }
}

void GameController::CloseChoiceForTakenDie() {
    if (!_popupController) return;
    // Only the top popup is looked at. If it is neither kind of selector, both casts give null and
    // nothing is closed.
    Behaviour* top = _popupController->TopPopup();
    bool taken = false;
    if (auto* actions = dynamic_cast<DieActionSelector*>(top)) {
        taken = actions->GetShipDie() && !actions->GetShipDie()->IsPendingAssign();
    } else if (auto* faces = dynamic_cast<DieFaceSelector*>(top)) {
        // The two dice are tested differently. The one to change must still be waiting for its
        // assignment, while the one that pays is already Used, so any other state shows that the
        // effect took it.
        taken = (faces->DieToChange() && !faces->DieToChange()->IsPendingAssign()) ||
                (faces->DieUsed() && faces->DieUsed()->GetState() != ShipDie::State::Used);
    }
    if (taken) ClosePopup();
}

bool GameController::AnyDicePendingAssign() const {
    std::vector<ShipDie*> dice = Dice();
    bool noThreats = !_threatArea || _threatArea->AliveEnemiesCount() == 0;
    Indicators* indicators = _shipArea ? _shipArea->GetIndicators() : nullptr;
    bool shipWhole = !indicators || indicators->IsHullAndShieldMax();
    bool noneBlocked =
        std::none_of(dice.begin(), dice.end(), [](ShipDie* d) { return d->IsBlocked(); });
    // With no enemy alive, hull and shields full and no die blocked, the dice have nothing to work
    // on, so the ones left over do not hold up the end of the turn.
    if (noThreats && shipWhole && noneBlocked) return false;
    // CanDoAnything takes a controller that is not const, and this method is const.
    auto* self = const_cast<GameController*>(this);
    return std::any_of(dice.begin(), dice.end(), [self](ShipDie* d) {
        return d->IsPendingAssign() && DieActionSelector::CanDoAnything(*d, *self);
    });
}

bool GameController::IsResolvingScanners() const {
    std::vector<ShipDie*> dice = Dice();
    auto scanners = std::count_if(dice.begin(), dice.end(),
                                  [](ShipDie* d) { return d->face == ShipDie::Face::Scanner; });
    // The faces are counted whatever the state of the dice: two scanners give false, three give
    // true.
    return scanners > 2;
}

void GameController::RollDice() {
    // The roll of a new round: what the threats did is told until now.
    if (_phaseState == PhaseState::PlayerRoll && _enemyTurnLog) _enemyTurnLog->Clear();
    // A roll cannot be taken back, so the steps before it are forgotten.
    _undoManager->ClearLastActions(UndoManager::CantUndoReason::NothingToUndo);
    // Set before the button is updated, which then shows the rolling state and not the roll. The
    // same method serves a re-roll, where the log above is kept because the phase is no longer
    // PlayerRoll.
    _phaseState = PhaseState::PlayerRolling;
    SetInteractionState(std::make_unique<GameInteractionStateNone>(*this));
    UpdateInteractButton();
    PlaySound(static_cast<int32_t>(AudioMaster::SoundId::DiceRoll));
    float delay = 0.0f;
    for (ShipDie* die : Dice()) {
        // Only a die for which Roll returns true moves the delay on, so the others leave no gap.
        // If just the first and third dice do, they start at 0 and at one kRollStagger, and the
        // scanner check is given two.
        if (die->Roll(delay)) delay += kRollStagger;
    }
    CheckScanners(delay);
}

// Lets the dice lock their scanners one after another and starts SpawnScanners after the last of
// them. `delay` is the time the dice still need to land, and is 0 when a check follows a drawn
// threat.
void GameController::CheckScanners(float delay) {
    UpdateDiceInteractability();
    std::vector<ShipDie*> scanners;
    delay += kScannerCheckDelay;
    for (ShipDie* die : Dice()) {
        if (die->CheckScanner(delay)) delay += kScannerLockStagger;
    }
    // A later check (a re-roll right after a change of face) looks at every die again and
    // supersedes this one, whose pass would otherwise run in the middle of that roll.
    uint32_t check = ++_scannerCheck;
    // While this is set PlayerInteract does not end the turn. OnScannersChecked clears it at the
    // end of the checks, DiscardDice when the turn is over.
    _scannerCheckPending = true;
    AnimationTarget::Of(GetNode()).RunCallbackAfterDelay(
        delay + kSpawnScannersDelay, [this, scanners, check] {
            // A newer check and the end of the turn both raise the number, which makes this
            // callback void.
            if (check != _scannerCheck) return;
            GetEngine().StartRoutine(GetNode(), SpawnScanners(scanners));
        });
}

// Draws at most one threat in a pass: the first kScannersForThreat dice that show a scanner are
// returned, a threat is started and a new check looks at the dice again. The passes go on until
// one finds too few scanners, and that one reaches OnScannersChecked. The list is taken by value
// because the routine can outlive the callback that starts it.
Routine GameController::SpawnScanners(std::vector<ShipDie*> scanners) {
    // Kept for the wait below, during which the number may change.
    const uint32_t check = _scannerCheck;
    for (ShipDie* die : Dice()) {
        if (die->face != ShipDie::Face::Scanner) continue;
        scanners.push_back(die);
        if (static_cast<int32_t>(scanners.size()) < kScannersForThreat) continue;
        // The tutorial is asked again each frame. Without one the event is allowed and there is no
        // wait.
        while (
            !TutorialAllowsEvent(static_cast<int32_t>(TutorialGates::Event::SpawnScannerThreats))) {
            co_await NextFrame();
        }
        // The turn ended (or a re-roll began) while the tutorial held the draw.
        if (check != _scannerCheck) co_return;
        for (ShipDie* scanner : scanners) scanner->SetReturn();
        // The drawn threat stays, so the player's earlier steps can no longer be undone.
        _undoManager->ClearLastActions(UndoManager::CantUndoReason::NothingToUndo);
        if (_threatArea && _threatArea->GetNode().ActiveInHierarchy()) {
            GetEngine().StartRoutine(_threatArea->GetNode(), _threatArea->AddEnemyAnimated());
        }
        // The new check also keeps the pending flag set, so the turn cannot end between two draws.
        CheckScanners(0.0f);
        co_return;
    }
    OnScannersChecked();
}

void GameController::OnDieClicked(ShipDie& die) {
    if (_interactionState) _interactionState->OnDieClicked(die);
}

// --- Turn -----------------------------------------------------------------------------------

void GameController::PlayerInteract() {
    if (!TutorialAllowsButton(kInteractButtonName)) return;
    // The end of the turn waits for a scanner check still running after a change of face:
    // the check may lock the changed die or draw a threat, and must not end in the enemy
    // phase.
    if (_phaseState == PhaseState::PlayerAssign && _scannerCheckPending) return;
    // In the rolling and the enemy phase neither branch applies, and the press does nothing.
    if (_phaseState == PhaseState::PlayerAssign) {
        OnEndTurnClicked();
    } else if (_phaseState == PhaseState::PlayerRoll) {
        RollDice();
    }
}

void GameController::OnEndTurnClicked() {
    PlaySound(static_cast<int32_t>(AudioMaster::SoundId::Click));
    if (!AnyDicePendingAssign()) {
        DiscardDice();
        return;
    }
    ShowYesNoPopup(
        Services::Of(GetEngine()).Localization().Translate("tid.interact_discard.confirm"),
        [this] {
            // The phase is tested again because the answer comes later, when the turn may already
            // have moved on.
            if (_phaseState == PhaseState::PlayerAssign) DiscardDice();
        },
        "tid.interact_discard.confirm");
}

void GameController::DiscardDice() {
    // A check still pending belongs to the assignment that ends here.
    ++_scannerCheck;
    _scannerCheckPending = false;
    _undoManager->ClearLastActions(UndoManager::CantUndoReason::NothingToUndo);
    for (ShipDie* die : Dice()) {
        // Only dice with no state yet become Used. Those in the infirmary, distracted or locked as
        // scanners keep their state for the enemy phase.
        if (die->GetState() == ShipDie::State::None) die->SetState(ShipDie::State::Used);
    }
    _phaseState = PhaseState::Enemy;
    SetInteractionState(std::make_unique<GameInteractionStateNone>(*this));
    if (_diceArea) {
        if (Node* enemyPanel = _diceArea->PanelEnemyPhase()) enemyPanel->SetActive(true);
        if (Node* playerPanel = _diceArea->PanelPlayerPhase()) playerPanel->SetActive(false);
    }
    if (_threatArea) {
        _threatArea->StartEnemyPhase();
    } else {
        // Without a threat area the enemy phase is empty, and the next round begins within this
        // call.
        OnEnemyPhaseEnded();
    }
}

void GameController::StartPlayerPhase() {
    if (_shipArea) _shipArea->ResetAmounts();
    _gameStats->NewRoundStarted(&GetEngine().GetPlatform().log);
    for (ShipDie* die : Dice()) die->Gather();
    UpdateInteractButton();
    // The save comes last so that it holds the start of the new round: the amounts reset, the
    // stats moved on and the dice gathered. A tutorial or an ended game is not saved.
    if (!Services::Of(GetEngine()).settings.Tutorial() && !_gameEnded) SaveGame();
}

void GameController::OnScannersChecked() {
    _scannerCheckPending = false;
    // A check acts only in the roll and the assignment it belongs to.
    if (_phaseState != PhaseState::PlayerRolling && _phaseState != PhaseState::PlayerAssign) {
        return;
    }
    // When the last free die has just been blocked the game is lost, and the phase must not move
    // on to the assignment.
    if (CheckAllDiceBlocked()) return;
    // A check that follows a change of face finds the assignment already running and leaves its
    // interaction state alone.
    if (_phaseState != PhaseState::PlayerAssign) {
        _phaseState = PhaseState::PlayerAssign;
        SetInteractionState(std::make_unique<GameInteractionStateAssign>(*this));
    }
    UpdateInteractButton();
}

bool GameController::CheckAllDiceBlocked() {
    if (_gameEnded) return false;
    std::vector<ShipDie*> dice = Dice();
    // all_of is true for an empty list, so a scene without dice would count as lost if this were
    // not tested first.
    if (dice.empty() ||
        !std::all_of(dice.begin(), dice.end(), [](ShipDie* d) { return d->IsBlocked(); })) {
        return false;
    }
    OnGameEnded(false);
    return true;
}

void GameController::OnGameEnded(bool victory) {
    // Set before the callback or the popup below runs, so whatever they call already finds the
    // game over.
    _gameEnded = true;
    _victory = victory;
    GetEngine().GetPlatform().log.Info(victory ? "The game is won" : "The game is lost");
    // A host's combat reports through its callbacks, either of which may be empty, and shows no
    // result popup here.
    if (_zelvoCombatData) {
        const std::function<void()>& callback =
            victory ? _zelvoCombatData->CallbackVictory : _zelvoCombatData->CallbackDefeat;
        if (callback) callback();
        return;
    }
    ShowResultPopup(victory);
}

void GameController::SaveGame() {
    // A host's single combat is not the player's game: it must not replace the saved one.
    if (_zelvoCombatData) return;
    if (ISavedGameStore* store = Services::Of(GetEngine()).savedGameStore) {
        store->SerializeGameState(SavedGameCapture::Capture(*this));
    }
}

// --- Popups and prompts ---------------------------------------------------------------------

SelectionPrompt* GameController::ShowSelectionPrompt(bool coverDice) {
    // One prompt at a time: a prompt still showing is closed first.
    CloseSelectionPrompt();
    Node* holder = nullptr;
    if (_diceArea) {
        holder = coverDice ? _diceArea->PromptHolder() : _diceArea->CommanderPromptHolder();
    }
    // In a scene without a dice area the prompt hangs on the controller's own node.
    if (!holder) holder = &GetNode();
    _currentSelectionPrompt = &SelectionPrompt::Create(*holder);
    return _currentSelectionPrompt;
}

void GameController::CloseSelectionPrompt() {
    if (_currentSelectionPrompt) _currentSelectionPrompt->Close();
    // Forgotten at once, so a second call does nothing and the next prompt does not close this one
    // again.
    _currentSelectionPrompt = nullptr;
}

void GameController::OpenDieActionSelector(ShipDie& die) {
    if (!_popupController) return;
    auto* selector = _popupController->ShowPopup<DieActionSelector>(PopupPaths::DieActionSelector);
    if (!selector) return;
    selector->SetGameController(*this);
    selector->DiePressed(die);
}

void GameController::ShowChangeCrewDiePopup(ShipDie& dieUsed, ShipDie& dieToChange,
                                            bool showNextAction) {
    if (!_popupController) return;
    auto* selector = _popupController->ShowPopup<DieFaceSelector>(PopupPaths::DieFaceSelector);
    if (selector) selector->Init(*this, dieUsed, dieToChange, showNextAction);
}

void GameController::ShowYesNoPopup(const std::string& text, std::function<void()> yesCallback,
                                    const std::string& textKey) {
    if (_popupController) {
        if (PopupYesNo* popup = _popupController->ShowPopupYesNo(text, std::move(yesCallback))) {
            popup->SetTextKey(textKey);
        }
        return;
    }
    // A scene without a popup stack (a test) takes the question as answered yes.
    GetEngine().GetPlatform().log.Warning("No popup stack for the question: " + text);
    if (yesCallback) yesCallback();
}

void GameController::ClosePopup() {
    // Keeps the result on the screen once the game is over. CloseTopPopup closes without this
    // test.
    if (_gameEnded) return;
    CloseTopPopup();
}

void GameController::CloseTopPopup() {
    if (_popupController) _popupController->ClosePopup();
}

void GameController::HandleShortcuts(const std::vector<InputEvent>& shortcuts) {
    for (const InputEvent& key : shortcuts) {
        // A key reaches the board only where a tap could: nothing shows over it.
        if (_gameEnded || AnyPopupOpen() || !_diceArea) return;
        switch (key.shortcut) {
            case InputEvent::Shortcut::Interact: {
                InteractButton* interact = _diceArea->GetInteractButton();
                // While the early roll place shows, the key queues the roll just as a tap there
                // would.
                if (_earlyRoll && _earlyRoll->ActiveInHierarchy()) {
                    QueueRoll();
                } else {
                    TapLikeThePlayer(interact ? interact->Button() : nullptr);
                }
                break;
            }
            case InputEvent::Shortcut::PickDie: {
                // The index counts from 0 and the names from 01: index 0 finds ShipDie01, index 9
                // finds ShipDie10.
                ShipDie* die = _diceArea->FindDie(fmt::format("ShipDie{:02d}", key.dieIndex + 1));
                TapLikeThePlayer(die ? die->ButtonNode() : nullptr);
                break;
            }
            case InputEvent::Shortcut::Undo:
                if (!TutorialInProgress() &&
                    _undoManager->CanUndoLastAction() == UndoManager::CantUndoReason::None) {
                    _undoManager->UndoLastAction();
                }
                break;
            // Popups and the help overlay take these.
            case InputEvent::Shortcut::FocusPrevious:
            case InputEvent::Shortcut::FocusNext:
            case InputEvent::Shortcut::Help:
            case InputEvent::Shortcut::None:
                break;
        }
    }
}

void GameController::TapLikeThePlayer(Node* node) {
    // A key must not do more than a finger could: a button that is hidden or not interactable is
    // left alone, and the tutorial is then asked about it by the node's name.
    if (!node || !node->button || !node->button->interactable || !node->ActiveInHierarchy()) return;
    if (!TutorialAllowsButton(node->Name())) return;
    node->button->Tap();
}

bool GameController::AnyPopupOpen() const {
    return _popupController && _popupController->PopupsCount() > 0;
}

void GameController::ShowMenu() {
    if (!TutorialAllowsButton(kPauseButtonName)) return;
    PlaySound(static_cast<int32_t>(AudioMaster::SoundId::Click));
    ShowPauseMenu(false);
}

void GameController::ShowPauseMenu(bool fromBackKey) {
    if (_screens) _screens->ShowPauseMenu(*this, fromBackKey);
}

void GameController::ShowResultPopup(bool victory) {
    if (_screens) _screens->ShowGameResult(*this, victory);
}

void GameController::OnPopupBackgroundTapped() {
    if (!TutorialAllowsButton(kPopupBackgroundName)) return;
    PlaySound(static_cast<int32_t>(AudioMaster::SoundId::Click));
    ClosePopup();
}

// --- Helpers --------------------------------------------------------------------------------

std::vector<ShipDie*> GameController::Dice() const {
    // The list is a copy, so a loop over it is not disturbed if the area's own list changes
    // meanwhile. The dice themselves are not copied.
    return _diceArea ? _diceArea->dice : std::vector<ShipDie*>{};
}

void GameController::PlaySound(int32_t soundId) {
    AudioMaster::Play(GetEngine(), static_cast<AudioMaster::SoundId>(soundId));
}

bool GameController::TutorialAllowsButton(const std::string& name) const {
    TutorialGates* tutorial = Services::Of(GetEngine()).tutorialManager;
    // Without a tutorial manager no button is held back.
    return !tutorial || tutorial->IsButtonAllowed(name);
}

bool GameController::TutorialInProgress() const {
    TutorialGates* tutorial = Services::Of(GetEngine()).tutorialManager;
    return tutorial && tutorial->IsTutorialInProgress();
}

bool GameController::TutorialAllowsEvent(int32_t event) const {
    TutorialGates* tutorial = Services::Of(GetEngine()).tutorialManager;
    return !tutorial || tutorial->IsEventAllowed(static_cast<TutorialGates::Event>(event));
}
