#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ShipDie.h"
#include "platform/Behaviour.h"
#include "platform/InputEvent.h"
#include "platform/Routine.h"

class DiceArea;
class EnemyTurnLog;
class Engine;
class EnemyData;
class IGameInteractionState;
class ISavedGameStore;
class IGameScreens;
class PopupController;
class ScreenMetrics;
class SelectionPrompt;
class ShipArea;
class ThreatArea;
class UndoManager;
class GameStats;
struct SerializedGame;
struct ZelvoCombatData;

// The controller of one game: finds the dice area, the ship area, the threat area and the
// popup stack when the game scene starts, restores a saved game, and drives the turn loop
// (roll, scanner check, assignment, end of turn, enemy phase, next round). Every action of a
// crew die enters the game through one of its entry points; it keeps the statistics, owns the
// undo list and the current interaction state, and decides the end of the game.
class GameController : public Behaviour {
public:
    enum class PhaseState : int32_t {
        PlayerRoll = 0,
        PlayerRolling = 1,
        PlayerAssign = 2,
        Enemy = 3,
    };

    // Timings of the roll and the scanner check, in seconds.
    static constexpr float kRollStagger = 0.07f;         // between two faces shown
    static constexpr float kScannerCheckDelay = 0.4f;    // after the last face, first lock
    static constexpr float kScannerLockStagger = 0.2f;   // between two locks
    static constexpr float kSpawnScannersDelay = 0.24f;  // after the last lock
    static constexpr int32_t kScannersForThreat = 3;
    static constexpr const char* kInteractButtonName = "InteractButton";
    static constexpr const char* kPauseButtonName = "PauseButton";
    // Where the interact button will be, while it is not shown yet at the start: a tap there
    // (or the interact key) is kept and rolls as soon as the button appears. Optional; its
    // child kEarlyRollTextName says that the roll is kept.
    static constexpr const char* kEarlyRollName = "InteractButtonEarly";
    static constexpr const char* kEarlyRollTextName = "InteractButtonEarlyText";
    static constexpr const char* kPopupBackgroundName = "PopupBackground";

    GameController();
    ~GameController() override;

    // --- Set-up -----------------------------------------------------------------------------
    // A host's single combat; set before the scene starts. Null in the normal game.
    void SetZelvoCombatData(const ::ZelvoCombatData* combat) { _zelvoCombatData = combat; }
    // Scene start: finds the areas, restores a save and kicks the areas off (runs in Start).
    void Start() override;
    // Every frame: the game's duration and the back key.
    void Update(float dt) override;

    // --- Scenes (class-level) ---------------------------------------------------------------
    // The reference layout size of the tablet scene for this screen.
    static Vec2 TabletReferenceSize(const ScreenMetrics& screen);

    // --- Entry points -----------------------------------------------------------------------
    // The threats of the start of the game are on the board: the interact button appears.
    void OnInitialThreatsSpawned();
    // The enemy phase is over (the round number has advanced): back to the player.
    void OnEnemyPhaseEnded();
    // A hit on the ship; ends the game when the hull reaches 0.
    void DamagePlayer(int32_t damage, bool ignoresShields);
    // The first die of the player's pool takes `state`; then the blocked-crew check.
    void SetReadyUnitTo(ShipDie::State state);
    // After a threat left the board: victory when the deck is empty and no external threat
    // is left undefeated.
    void CheckVictory();
    // Returns `scanner` (or the first locked scanner when null). With `dieUsed` the action is
    // recorded and counted; a threat effect passes neither.
    void ReturnScanner(ShipDie* dieUsed, ShipDie* scanner);
    void RechargeShields(ShipDie& dieUsed);
    void RepairHull(ShipDie& dieUsed);
    void ReturnFromInfirmary(ShipDie& dieUsed);
    void DiscardDie(ShipDie& dieUsed);
    // Targeting actions: each makes its interaction state current and returns the state that
    // is current afterwards (with autoSelect, a single target may already have finished it).
    IGameInteractionState* DealDamage(ShipDie& die, bool autoSelect);
    IGameInteractionState* StasisBeam(ShipDie& die, bool autoSelect);
    IGameInteractionState* AssignToMission(ShipDie& die, bool autoSelect);
    IGameInteractionState* ChangeCrewDie(ShipDie& dieUsed);
    // A Commander die dropped on another die: the change of face of that die.
    void OnCommanderDraggedToDie(ShipDie& dieToChange, ShipDie& dieUsed);
    // Counts the die's face in its ship section, then refreshes the interact button.
    void OnDieUsed(ShipDie& die);

    // --- Interaction states -----------------------------------------------------------------
    // Unloads the current state, stores and loads `state`, then refreshes the dice.
    void SetInteractionState(std::unique_ptr<IGameInteractionState> state);
    // A new GameInteractionStateAssign.
    void ResetInteractionState();
    IGameInteractionState* GetInteractionState() const { return _interactionState.get(); }
    // A scanner check (after a roll or a change of face) has not finished yet.
    bool IsScannerCheckPending() const { return _scannerCheckPending; }
    void UpdateDiceInteractability();
    void UpdateInteractButton();
    // A threat changed the crew, the shields or the board on its own (an appear effect, a
    // threat that left): a targeting state whose die it took ends, the undo list forgets the
    // actions of a taken die, and the dice, and during the assignment the interact button,
    // are brought up to date.
    void OnThreatEffect();
    // Some unassigned die can still do something (and there is something to do).
    bool AnyDicePendingAssign() const;
    // More than two crew dice show the Scanner face, whatever their state.
    bool IsResolvingScanners() const;
    void CheckScanners(float delay);
    void RollDice();
    // Hands a press on a crew die to the current interaction state.
    void OnDieClicked(ShipDie& die);

    // --- Turn -------------------------------------------------------------------------------
    // The interact button: roll in PlayerRoll, end the turn in PlayerAssign.
    void PlayerInteract();
    void OnEndTurnClicked();
    void DiscardDice();
    void StartPlayerPhase();
    void OnScannersChecked();
    // Loses the game when every crew die is in the infirmary or locked as a scanner.
    bool CheckAllDiceBlocked();
    void OnGameEnded(bool victory);

    // --- Popups and prompts -----------------------------------------------------------------
    SelectionPrompt* ShowSelectionPrompt(bool coverDice);
    void CloseSelectionPrompt();
    void OpenDieActionSelector(ShipDie& die);
    void ShowChangeCrewDiePopup(ShipDie& dieUsed, ShipDie& dieToChange, bool showNextAction);
    // A yes/no question; `yesCallback` runs when the player agrees.
    // `textKey` names the question (the key its text was made from).
    void ShowYesNoPopup(const std::string& text, std::function<void()> yesCallback,
                        const std::string& textKey = {});
    // Closes the top popup unless the game has ended.
    void ClosePopup();
    // The pause button.
    void ShowMenu();
    void OnPopupBackgroundTapped();

    // --- Read-only accessors ----------------------------------------------------------------
    ThreatArea* threatArea() const { return _threatArea; }
    ShipArea* shipArea() const { return _shipArea; }
    DiceArea* diceArea() const { return _diceArea; }
    // The line that tells what the threats did; null in a scene without one.
    EnemyTurnLog* TurnLog() const { return _enemyTurnLog; }
    PopupController* GetPopupController() const { return _popupController; }
    UndoManager& GetUndoManager() const { return *_undoManager; }
    GameStats& GetGameStats() const { return *_gameStats; }
    std::shared_ptr<GameStats> GameStatsShared() const { return _gameStats; }
    PhaseState Phase() const { return _phaseState; }
    bool IsGameEnded() const { return _gameEnded; }
    // The result of the game once it ended: true for a victory.
    bool IsVictory() const { return _victory; }
    const ::ZelvoCombatData* GetZelvoCombatData() const { return _zelvoCombatData; }
    SelectionPrompt* CurrentSelectionPrompt() const { return _currentSelectionPrompt; }
    // Whether the scene start has run (the areas are known).
    bool IsSetUp() const { return _setUp; }
    // Whether a roll asked for before the interact button appeared is waiting for it.
    bool IsRollQueued() const { return _rollQueued; }
    static const char* PhaseName(PhaseState phase);

private:
    Routine SpawnScanners(std::vector<ShipDie*> scanners);
    void FindAreas();
    void PlaySound(int32_t soundId);
    void SaveGame();
    // Closes the die action popup or the face selector when a threat took one of its dice.
    void CloseChoiceForTakenDie();
    std::vector<ShipDie*> Dice() const;
    bool TutorialAllowsButton(const std::string& name) const;
    bool TutorialInProgress() const;
    bool TutorialAllowsEvent(int32_t event) const;
    void ShowResultPopup(bool victory);
    void ShowPauseMenu(bool fromBackKey);
    bool AnyPopupOpen() const;
    // Space/Enter, 1 to 6 and Ctrl+Z: the same as a tap on the button, or the undo entry.
    void HandleShortcuts(const std::vector<InputEvent>& shortcuts);
    // Taps `node`'s button when the player could: active, interactable, allowed by the tutorial.
    // A tap on the interact button's place (or the interact key) before it appeared.
    void QueueRoll();
    void TapLikeThePlayer(Node* node);
    void CloseTopPopup();

    ThreatArea* _threatArea = nullptr;
    ShipArea* _shipArea = nullptr;
    DiceArea* _diceArea = nullptr;
    PopupController* _popupController = nullptr;
    // The pause menu and the result popup, which the scene supplies.
    IGameScreens* _screens = nullptr;
    EnemyTurnLog* _enemyTurnLog = nullptr;
    std::unique_ptr<IGameInteractionState> _interactionState;
    SelectionPrompt* _currentSelectionPrompt = nullptr;
    bool _gameEnded = false;
    std::unique_ptr<UndoManager> _undoManager;
    std::shared_ptr<GameStats> _gameStats;
    PhaseState _phaseState = PhaseState::PlayerRoll;
    const ::ZelvoCombatData* _zelvoCombatData = nullptr;

    bool _victory = false;
    bool _setUp = false;
    // A roll asked for at the start, before the first threats were in.
    bool _rollQueued = false;
    Node* _earlyRoll = nullptr;
    // States replaced while their own code still runs live until the frame's end of the call.
    std::vector<std::unique_ptr<IGameInteractionState>> _retiredStates;
    int _setStateDepth = 0;
    // Counts scanner checks; only the latest one runs its pass.
    uint32_t _scannerCheck = 0;
    // A scanner check has started and has not yet ended in OnScannersChecked (or in a
    // threat drawn by three scanners, whose own check follows).
    bool _scannerCheckPending = false;
};
