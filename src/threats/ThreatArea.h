#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/ShipDie.h"
#include "platform/Behaviour.h"
#include "platform/Routine.h"
#include "platform/SeededRandom.h"
#include "threats/CustomThreatRules.h"
#include "threats/EnemyData.h"
#include "ui/VerticalScroller.h"

class Die6Face;
class Enemy;
class GameController;
class Node;
class ShipDie;
struct SerializedGame;
struct ZelvoCombatData;

// The opponent's side of the table: builds the threat deck, keeps the deck and the board,
// places threats with their timings, takes destroyed ones off, shows the round and threat
// counters, answers the crew side's questions about the threats and runs the enemy phase.
// It owns every threat of the deck and the board.
class ThreatArea : public Behaviour {
public:
    // Which threats a crew die may act on.
    enum class InteractableEnemies : int32_t {
        All = 0,
        CanBeDamaged = 1,
        CanBeAssignedToMission = 2,
        CanBeStasisBeamed = 3,
    };

    // Vertical position of the top card and the height of one slot, in the column's units
    // (card i sits at kEnemyStartY - kEnemyHeight * i, measured upwards from the column's top).
    static constexpr float kEnemyStartY = -5.0f;
    static constexpr float kEnemyHeight = 150.0f;
    // The top bar's line under the round counter that names the game's difficulty.
    static constexpr const char* kDifficultyCounterName = "DifficultyCounter";

    // What a saved game holds of the threat area, in the form the saved-game record gives it.
    struct SavedThreats {
        std::vector<EnemyData::SerializedEnemy> enemiesActive;
        std::vector<EnemyData::SerializedEnemy> enemiesPending;
        int32_t roundNumber = 1;
        int32_t totalEnemies = 0;
        bool suddenDeath = false;
    };

    ThreatArea();
    ~ThreatArea() override;

    void Start() override;

    // --- Set-up -----------------------------------------------------------------------------
    // Called once by the game controller at scene start: builds or restores the deck and
    // places the first threats one after another; when the last has appeared it calls the
    // controller's OnInitialThreatsSpawned. `save` and `combat` may be null.
    void Kickstart(GameController& gameController, const SerializedGame* save,
                   const ZelvoCombatData* combat);
    // The same with the threat area's part of a saved game already taken out of the record.
    void KickstartRestored(GameController& gameController, const SavedThreats& saved);
    // The standard deck of 36 in table order, trimmed by the custom rules or the host hook,
    // with the Don't Panic cards of the difficulty, shuffled.
    std::vector<std::unique_ptr<EnemyData>> GetEnemies(const CustomThreatRules* custom,
                                                       const ZelvoCombatData* combat);
    // The 36 threats of the standard deck, the catalog's cards in table order, unshuffled.
    static std::vector<std::unique_ptr<EnemyData>> BuildStandardDeck();
    int32_t GetDontPanicsByDifficulty(const CustomThreatRules* custom) const;
    // Fisher-Yates from the end, with a generator that is not the game's seeded one (the
    // platform's clock-seeded generator), so restoring the game's state does not repeat it.
    template <class T>
    static void Shuffle(std::vector<T>& list, SeededRandom& random);

    // The threat die's view (the dice area's), handed over by the game controller.
    void SetEnemyDie(Die6Face* enemyDie) { _enemyDie = enemyDie; }
    Die6Face* EnemyDie() const { return _enemyDie; }
    // The last threat-die result shown, 0 before the first roll.
    int32_t LastThreatDieResult() const { return _lastDieResult; }
    // How many times the threat die has been rolled this game (a repeated result is a new roll).
    int32_t ThreatDieRolls() const { return _threatDieRolls; }

    // --- Read-only state --------------------------------------------------------------------
    GameController* GetGameController() const { return _gameController; }
    int32_t Round() const { return _round; }
    int32_t TotalEnemies() const { return _totalEnemies; }
    bool SuddenDeath() const { return _suddenDeath; }
    bool IsKickstarted() const { return _kickstarted; }
    // Threats on the board whose IsDefeated() is false.
    int32_t AliveEnemiesCount() const;
    // The board in placement order (first is the top card) and the deck (first is next).
    const std::vector<std::unique_ptr<EnemyData>>& Enemies() const { return _enemies; }
    const std::vector<std::unique_ptr<EnemyData>>& PendingEnemies() const {
        return _pendingEnemies;
    }
    size_t DeckSize() const { return _pendingEnemies.size(); }
    size_t BoardSize() const { return _enemies.size(); }

    // --- Board ------------------------------------------------------------------------------
    // Places the deck's first threat on the board at once (no waits, no appear animation);
    // null when the deck is empty.
    EnemyData* AddEnemy();
    // Draws and places the next threat with its timings, then runs `finish` (optional) to its
    // end. Start it with GetEngine().StartRoutine(node, area.AddEnemyAnimated()).
    Routine AddEnemyAnimated(std::function<Routine()> finish = {});
    // Called by a destroyed threat's removal step: drops its card and the threat, closes the
    // gap and checks for victory.
    void RemoveEnemy(EnemyData* enemyToRemove);
    // A tap on a card: passed to the current interaction state.
    void OnEnemyClicked(EnemyData* enemy);
    void OnDieDragBegan(ShipDie& die);
    void OnDieDragEnded(ShipDie& die);

    // --- Queries for the crew side (board only, in board order) -----------------------------
    bool GetAnyEnemyCanBeDamaged() const;
    EnemyData* GetSingleTargetForAttack() const;
    bool GetAnyEnemyCanBeStasisBeamed() const;
    EnemyData* GetSingleTargetForStasisBeam() const;
    bool GetAnyEnemyHasMissionWithFace(ShipDie::Face face) const;
    EnemyData* GetSingleTargetForMission(ShipDie::Face face) const;
    // The first undefeated threat that blocks `face` (and, with assignMission, whose own
    // mission cannot take it); null when none does.
    EnemyData* GetAnyEnemyBlocksAssignment(ShipDie::Face face, bool assignMission) const;
    bool IsEnemyInteractable(const EnemyData& enemy, const ShipDie& die,
                             InteractableEnemies interactable) const;
    // Makes each card tappable by the test of `interactable` for `die`, blockers included, so
    // that a card is tappable exactly when the targeting state takes its tap; All makes none
    // tappable. The choice is kept and applied again whenever the board changes, so a threat
    // drawn or removed while a die aims leaves the targets consistent with the board.
    void SetInteractableEnemies(InteractableEnemies interactable, const ShipDie* die);
    void AllThreatsRecoverDamage(int32_t amount);
    // False while the deck is not empty; then true when every board threat is internal or
    // defeated.
    bool AllExternalThreatsDefeated() const;
    // Takes `shipDie` back from the first mission that holds it; returns that threat.
    EnemyData* PlayerReturnedDie(ShipDie& shipDie);
    // A threat was defeated in a way that counts for the achievements.
    void OnThreatDefeated(EnemyData& enemy);
    // Threats defeated this game in a way that counts (Don't Panic and Friendly Fire do not).
    int32_t ThreatsDefeated() const { return _threatsDefeated; }

    // --- The column of cards ---------------------------------------------------------------
    // How far the column is scrolled down from its top, and how far it can be: the cards that
    // do not fit the window are reached by a drag anywhere on the column.
    float ScrollPosition() const;
    float MaxScroll() const;
    void SetScrollPosition(float offset);
    // Scrolls the column (in the scroll time) just far enough that the card of `enemy` is
    // wholly in its window; nothing when it already is.
    void BringIntoView(const EnemyData& enemy);
    // Whether the card of `enemy` is wholly inside the column's window once a scroll that is
    // running ends.
    bool IsInView(const EnemyData& enemy) const;

    // --- Saved game -------------------------------------------------------------------------
    std::vector<EnemyData::SerializedEnemy> SerializeActiveEnemies() const;
    std::vector<EnemyData::SerializedEnemy> SerializePendingEnemies() const;
    static std::vector<EnemyData::SerializedEnemy> SerializeEnemies(
        const std::vector<std::unique_ptr<EnemyData>>& enemies);
    // Appends the threat of each record; false (and nothing appended) when a record names an
    // unknown class or crew die.
    static bool DeserializeEnemies(std::vector<std::unique_ptr<EnemyData>>& enemies,
                                   const std::vector<EnemyData::SerializedEnemy>& records,
                                   const std::function<ShipDie*(const std::string&)>& findDie);

    // --- Enemy phase ------------------------------------------------------------------------
    // Called by the game controller once the turn is over; ends with the round advanced and
    // the controller's OnEnemyPhaseEnded.
    void StartEnemyPhase();
    bool IsEnemyPhaseRunning() const { return _enemyPhaseRunning; }
    int32_t EnemiesActivated() const { return _enemiesActivated; }

    // --- Fixtures (script runner and tests) ------------------------------------------------
    // Replaces the deck (and its total) with these threats, in order.
    void SetDeckForTesting(std::vector<std::unique_ptr<EnemyData>> deck);
    // Puts these threats on the board at once through the normal placement, without its
    // waits (the appear animation and effect run as usual).
    void PlaceOnBoardForTesting(std::vector<std::unique_ptr<EnemyData>> threats);
    // The round number, as a restored game sets it.
    void SetRoundForTesting(int32_t round);
    // The next threat-die results, used before any other rule.
    void QueueThreatDieResults(const std::vector<int32_t>& results);

private:
    Routine OnInitialThreatsSpawned();
    void StartAddEnemyAnimated(std::function<Routine()> finish);
    void AddEnemyAndRollThreatDie();
    Routine AfterEnemySpawned();
    Routine RollThreatDieAndActivateEnemies(std::function<void(int32_t)> setDieResultCallback);
    int32_t RollThreatDie();
    void EndEnemyPhase();
    // Waits until the tutorial lets the flow pass `event` (always, outside the tutorial).
    Routine WaitForTutorialEvent(int32_t event);
    bool TutorialAllowsEvent(int32_t event) const;
    bool EnemyOnBoard(const EnemyData* enemy) const;
    std::vector<EnemyData*> BoardSnapshot() const;
    SavedThreats SavedThreatsOf(const SerializedGame& save) const;
    void PlaceInitialThreats(int32_t initialThreats);
    void ComputeScrollContentSize(int32_t enemiesCount);
    // Moves the column to `target` in the scroll time; ScrollDestination is where it ends up
    // (the target of a move still running, else where it is).
    void ScrollColumnTo(float target);
    float ScrollDestination() const;
    // The board index of `enemy`, or -1.
    int32_t BoardIndexOf(const EnemyData& enemy) const;
    float ViewportHeight() const;
    // The cue at each clipped edge of the column, made once with the column.
    void MakeScrollCue(Node& viewport);
    void UpdateCounters();
    void FindViews();
    bool InteractableTest(const EnemyData& enemy, ShipDie::Face face,
                          InteractableEnemies interactable) const;
    // IsEnemyInteractable for a die showing `face`.
    bool IsEnemyInteractableForFace(const EnemyData& enemy, ShipDie::Face face,
                                    InteractableEnemies interactable) const;
    // Sets every card's button by the kept target choice.
    void ApplyInteractableEnemies();
    EnemyData* GetAnyEnemyBlocksAssignmentToMission(ShipDie::Face face,
                                                    const EnemyData* targetMission) const;
    void DealSuddenDeathDamage();
    CustomThreatRules LoadCustomRules() const;

    Node* _scrollContent = nullptr;
    VerticalScroller _scroller;
    float _scrollTarget = 0.0f;
    Node* _counterThreat = nullptr;
    Node* _counterRound = nullptr;
    Node* _counterDifficulty = nullptr;
    Die6Face* _enemyDie = nullptr;
    std::vector<std::unique_ptr<EnemyData>> _enemies;
    std::vector<std::unique_ptr<EnemyData>> _pendingEnemies;
    int32_t _round = 1;
    int32_t _totalEnemies = 0;
    int32_t _enemiesActivated = 0;
    bool _suddenDeath = false;
    GameController* _gameController = nullptr;
    // The target choice of the current interaction state (All and no die outside targeting).
    InteractableEnemies _interactableMode = InteractableEnemies::All;
    const ShipDie* _interactableDie = nullptr;

    bool _kickstarted = false;
    bool _enemyPhaseRunning = false;
    int32_t _lastDieResult = 0;
    int32_t _threatDieRolls = 0;
    int32_t _passDieResult = 0;
    int32_t _threatsDefeated = 0;
    std::deque<int32_t> _fixedThreatDieResults;
    // Fixture threats given before Kickstart: used in its place once it runs.
    std::optional<std::vector<std::unique_ptr<EnemyData>>> _fixtureDeck;
    std::vector<std::unique_ptr<EnemyData>> _fixtureBoard;
};

template <class T>
void ThreatArea::Shuffle(std::vector<T>& list, SeededRandom& random) {
    size_t n = list.size();
    while (n > 1) {
        size_t k = static_cast<size_t>(random.Range(0, static_cast<int32_t>(n)));
        --n;
        std::swap(list[k], list[n]);
    }
}
