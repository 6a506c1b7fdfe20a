/*
 * Runs the column of threats: it builds or restores the deck, places threats as cards, answers
 * targeting questions and plays the enemy phase. Threats wait in _pendingEnemies, and AddEnemy
 * moves the front one to the end of _enemies, whose order is the order of the cards. After a
 * kickstart, StartEnemyPhase sets off a chain of coroutines that draws a threat, rolls the die,
 * activates threats and ends in EndEnemyPhase, which reports to the controller. Both lists own
 * their threats, so a raw pointer to one must not outlive its removal or a new start.
 */
#include "threats/ThreatArea.h"

#include <algorithm>
#include <cmath>

#include "game/DiceArea.h"
#include "game/Die6Face.h"
#include "game/EnemyTurnLog.h"
#include "game/GameController.h"
#include "game/ShipArea.h"
#include "game/TutorialGates.h"
#include "game/ZelvoCombatData.h"
#include "game/states/IGameInteractionState.h"
#include "persistence/AchievementManager.h"
#include "persistence/CustomGameConfig.h"
#include "persistence/GameSettings.h"
#include "persistence/SerializedGame.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "services/AudioMaster.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "threats/Enemy.h"
#include "threats/EnemyRegistry.h"
#include "threats/ThreatCatalog.h"
#include "threats/internal/EnemyDontPanicData.h"
#include "ui/AnimationDelay.h"
#include "ui/AnimationFadeTo.h"
#include "ui/AnimationMoveTo.h"
#include "ui/AnimationScaleTo.h"
#include "ui/AnimationSequence.h"
#include "ui/AnimationTarget.h"
#include "ui/ScrollCue.h"

namespace {
// Pauses of the placement and the enemy phase, in seconds.
constexpr float kEmptyDeckWait = 0.5f;
constexpr float kPlacementWait = 0.4f;
constexpr float kScrollDuration = 0.2f;
constexpr float kScrollWait = 0.3f;
constexpr float kAfterPlacementWait = 1.5f;
constexpr float kFirstPlacementDelay = 1.3f;
// Initial placement i starts at 1.3 + 0.2 * i seconds, so the third starts at 1.7. One placement
// waits at least 0.4 + 1.5 seconds, so those at the start of a game overlap.
constexpr float kPlacementStagger = 0.2f;
constexpr float kGapMoveDuration = 0.15f;
// The first card to move starts at once, the second 0.05 seconds later and the third after 0.1, so
// a gap closes as a wave down the column.
constexpr float kGapMoveStagger = 0.05f;
constexpr float kDieShowDuration = 0.15f;
constexpr float kAfterRollWait = 0.5f;
constexpr float kAfterHighlightWait = 1.0f;
constexpr float kAfterActivationsWait = 1.0f;
constexpr float kPostActivationWait = 0.5f;
constexpr float kRerollWait = 0.5f;
constexpr float kRoundFinishedWait = 0.5f;
// The die is shrunk to this scale and made transparent before a phase, then grows to full size
// once it is rolled.
constexpr float kHiddenDieScale = 0.4f;
constexpr int32_t kSuddenDeathDamage = 1;
constexpr int32_t kDefaultInitialThreats = 2;

// Upward position of the slot at `index`, counted from 0; each slot lies one kEnemyHeight below
// the one before. Callers negate it to get a layout y.
float CardY(size_t index) {
    return ThreatArea::kEnemyStartY - ThreatArea::kEnemyHeight * static_cast<float>(index);
}

// The card's vertical position in the column's upward units (the layout's y grows down).
float CardPosition(const Node& card) {
    return -card.rect.anchoredPosition.y;
}

// Removes every threat for which `remove` holds.
template <class Pred>
void RemoveWhere(std::vector<std::unique_ptr<EnemyData>>& deck, Pred remove) {
    deck.erase(
        std::remove_if(deck.begin(), deck.end(),
                       [&remove](const std::unique_ptr<EnemyData>& e) { return remove(*e); }),
        deck.end());
}

// Drops threats at uniformly drawn indices until at most `size` remain.
void TrimTo(std::vector<std::unique_ptr<EnemyData>>& deck, int32_t size, SeededRandom& random) {
    // A negative size counts as 0 and empties the deck. With 10 threats and a size of 7, three
    // indices are drawn, from 10, 9 and then 8 threats, and the rest keep their order.
    while (static_cast<int64_t>(deck.size()) > std::max<int64_t>(size, 0)) {
        int32_t index = random.Range(0, static_cast<int32_t>(deck.size()));
        deck.erase(deck.begin() + index);
    }
}
}  // namespace

ThreatArea::ThreatArea() = default;
ThreatArea::~ThreatArea() = default;

void ThreatArea::Start() {
    FindViews();
}

// Finds the column and the counters once; later calls return at the first line. Start, both
// kickstarts and AddEnemy call it, so the order in which they first run does not matter.
void ThreatArea::FindViews() {
    if (_scrollContent) return;
    Node& node = GetNode();
    _scrollContent = node.FindIncludingInactive("EnemyScrollViewContent");
    if (!_scrollContent) {
        // A scene without its own column (tests): the area makes a plain one.
        Node& window = node.CreateChild("EnemyScrollView");
        window.rect.anchorMin = {0, 0};
        window.rect.anchorMax = {1, 1};
        window.rect.sizeDelta = {0, 0};
        window.scrollView = ScrollView{};
        window.clipChildren = true;
        _scrollContent = &window.CreateChild("EnemyScrollViewContent");
    }
    // The content's parent serves as the window, so a scene that brings its own column must nest
    // the content directly in it.
    Node& viewport = *_scrollContent->Parent();
    // The column hangs from the window's top edge and spans its width.
    _scrollContent->rect.anchorMin = {0, 0};
    _scrollContent->rect.anchorMax = {1, 0};
    _scrollContent->rect.pivot = {0.5f, 0};
    // Only the width is set here; the height follows the number of threats and belongs to
    // ComputeScrollContentSize, which runs at the end of this method.
    _scrollContent->rect.sizeDelta.x = 0;
    // A drag anywhere on the column scrolls it, so the cards that do not fit the window can
    // be reached.
    _scroller.Attach(viewport, *_scrollContent);
    MakeScrollCue(viewport);
    _counterThreat = node.FindIncludingInactive("ThreatCounter");
    _counterRound = node.FindIncludingInactive("RoundCounter");
    Engine* engine = node.GetEngine();
    // The counters may lie outside this node, so the whole engine is searched next. One that is
    // still missing stays null, and UpdateCounters skips it.
    if (!_counterThreat && engine) _counterThreat = engine->Find("ThreatCounter");
    if (!_counterRound && engine) _counterRound = engine->Find("RoundCounter");
    _counterDifficulty = node.FindIncludingInactive(kDifficultyCounterName);
    if (!_counterDifficulty && engine) _counterDifficulty = engine->Find(kDifficultyCounterName);
    ComputeScrollContentSize(static_cast<int32_t>(_enemies.size()));
}

// --- Deck -------------------------------------------------------------------------------------

std::vector<std::unique_ptr<EnemyData>> ThreatArea::BuildStandardDeck() {
    std::vector<ThreatCatalog::DeckCard> cards;
    for (const ThreatCatalog::Entry& entry : ThreatCatalog::Entries()) {
        cards.insert(cards.end(), entry.standardDeck.begin(), entry.standardDeck.end());
    }
    // Cards are gathered class by class and then put in slot order. TrimTo deletes by index, so
    // this order decides which threats a given series of draws removes. std::sort does not keep
    // the order of equal slots, so a fixed deck order needs distinct slots.
    std::sort(cards.begin(), cards.end(),
              [](const auto& a, const auto& b) { return a.slot < b.slot; });
    std::vector<std::unique_ptr<EnemyData>> deck;
    deck.reserve(cards.size());
    for (const ThreatCatalog::DeckCard& card : cards) deck.push_back(card.make());
    return deck;
}

// How many extra threats GetEnemies appends to the deck. Under Custom difficulty the number comes
// from the rules: a negative one counts as 0, and so do rules that were not passed in.
int32_t ThreatArea::GetDontPanicsByDifficulty(const CustomThreatRules* custom) const {
    switch (Services::Of(GetEngine()).settings.GetDifficulty()) {
        case GameSettings::Difficulty::Easy:
            return 6;
        case GameSettings::Difficulty::Medium:
            return 3;
        case GameSettings::Difficulty::Hard:
        case GameSettings::Difficulty::Tutorial:
            return 0;
        case GameSettings::Difficulty::Custom:
            return custom ? std::max(custom->NDontPanics, 0) : 0;
    }
    return 0;
}

// Builds a shuffled deck from the standard one. Custom rules take precedence over combat data for
// filtering and trimming; with neither, the full standard deck is kept. Extra threats are added
// whenever there is no combat data.
std::vector<std::unique_ptr<EnemyData>> ThreatArea::GetEnemies(const CustomThreatRules* custom,
                                                               const ZelvoCombatData* combat) {
    std::vector<std::unique_ptr<EnemyData>> deck = BuildStandardDeck();
    SeededRandom& random = GetEngine().GetPlatform().random;
    if (custom) {
        RemoveWhere(deck, [custom](const EnemyData& e) {
            return std::find(custom->ExcludedEnemies.begin(), custom->ExcludedEnemies.end(),
                             e.GetName()) != custom->ExcludedEnemies.end();
        });
        // NTotalThreats limits the standard threats only. With a limit of 20 and 3 extra threats,
        // the deck ends up with 23, provided 20 are left after the exclusions.
        TrimTo(deck, custom->NTotalThreats, random);
    } else if (combat) {
        RemoveWhere(deck, [](const EnemyData& e) {
            const ThreatCatalog::Entry* entry = EnemyRegistry::EntryOf(e);
            // A threat without a catalog entry passes the filter and stays in the deck.
            return entry && !entry->inHostCombat;
        });
        // The trimmed deck also has to supply the threats placed at the start: 2 starting and 5
        // additional ones make a deck of at most 7.
        TrimTo(deck, combat->StartingThreats + combat->AdditionalThreats, random);
    }
    if (!combat) {
        // Added after the trimming, so that they are never trimmed away.
        int32_t dontPanics = GetDontPanicsByDifficulty(custom);
        for (int32_t i = 0; i < dontPanics; ++i)
            deck.push_back(std::make_unique<EnemyDontPanicData>());
    }
    // The order is drawn from clockRandom, while the trimming above and the threat die draw from
    // `random`. Changing the generator here would shift the later draws of the other.
    Shuffle(deck, GetEngine().GetPlatform().clockRandom);
    return deck;
}

CustomThreatRules ThreatArea::LoadCustomRules() const {
    // Read afresh at every start of a custom game; a missing or broken file, or one that
    // excludes a threat the panel does not offer, gives the defaults.
    return CustomThreatRules::From(
        CustomGameConfig::Deserialize(GetEngine().GetPlatform(), ThreatCatalog::CustomGameKeys()));
}

// --- Start of the game ------------------------------------------------------------------------

void ThreatArea::Kickstart(GameController& gameController, const SerializedGame* save,
                           const ZelvoCombatData* combat) {
    // Combat data wins over a save: if both are given, a new combat deck is dealt and the save is
    // not read.
    if (save && !combat) {
        KickstartRestored(gameController, SavedThreatsOf(*save));
        return;
    }
    _gameController = &gameController;
    _kickstarted = true;
    FindViews();
    GameSettings& settings = Services::Of(GetEngine()).settings;
    std::optional<CustomThreatRules> custom;
    int32_t initialThreats = kDefaultInitialThreats;
    // The rules are loaded only under Custom difficulty; otherwise `custom` stays empty and the
    // standard number of initial threats applies.
    if (settings.GetDifficulty() == GameSettings::Difficulty::Custom) {
        custom = LoadCustomRules();
        initialThreats = custom->NInitialThreats;
    }
    _enemies.clear();
    _round = 1;
    if (combat) {
        // The custom rules are left out on purpose of the call, so a combat deck follows the
        // combat data whatever the difficulty setting, and its starting count replaces the one
        // chosen above.
        _pendingEnemies = GetEnemies(nullptr, combat);
        initialThreats = combat->StartingThreats;
        _suddenDeath = true;
    } else {
        TutorialGates* tutorial = Services::Of(GetEngine()).tutorialManager;
        if (settings.Tutorial() && tutorial) {
            _pendingEnemies = tutorial->TutorialDeck();
        } else {
            _pendingEnemies = GetEnemies(custom ? &*custom : nullptr, nullptr);
        }
        _suddenDeath = custom ? custom->SuddenDeath : false;
    }
    // A deck set before the start replaces the one just built. This must come before the total is
    // counted and the initial placements are limited by the deck's size.
    if (_fixtureDeck) {
        _pendingEnemies = std::move(*_fixtureDeck);
        _fixtureDeck.reset();
    }
    _totalEnemies = static_cast<int32_t>(_pendingEnemies.size());
    PlaceInitialThreats(initialThreats);
}

// Puts the saved active threats in front of the saved pending ones and then deals as many as were
// active. With 3 active and 10 pending records the deck briefly holds 13, and the first 3 go back
// to their old places through the normal placement.
void ThreatArea::KickstartRestored(GameController& gameController, const SavedThreats& saved) {
    _gameController = &gameController;
    _kickstarted = true;
    FindViews();
    _enemies.clear();
    _pendingEnemies.clear();
    DiceArea* diceArea = gameController.diceArea();
    auto findDie = [diceArea](const std::string& name) -> ShipDie* {
        return diceArea ? diceArea->FindDie(name) : nullptr;
    };
    bool restored = DeserializeEnemies(_pendingEnemies, saved.enemiesActive, findDie);
    // At this point the deck holds only the threats that were already on the board, so only they
    // skip the effect of appearing. After the next line the pending ones would be switched off
    // too.
    for (auto& enemy : _pendingEnemies) enemy->SetShouldRunApperEffect(false);
    // If the active records failed, the pending ones are not tried. If only these fail, the active
    // threats are still in the deck, and the fresh deck below replaces them.
    restored = restored && DeserializeEnemies(_pendingEnemies, saved.enemiesPending, findDie);
    int32_t onBoard = static_cast<int32_t>(saved.enemiesActive.size());
    _round = saved.roundNumber;
    _totalEnemies = saved.totalEnemies;
    _suddenDeath = saved.suddenDeath;
    if (!restored) {
        // The saved game never writes such a record; rather than a deck that can never end,
        // the game goes on with a fresh deck.
        GetEngine().GetPlatform().log.Error(
            "Saved threats name an unknown threat class or crew die; a new deck is dealt");
        _pendingEnemies = GetEnemies(nullptr, nullptr);
        _totalEnemies = static_cast<int32_t>(_pendingEnemies.size());
        onBoard = kDefaultInitialThreats;
    }
    if (_fixtureDeck) {
        _pendingEnemies = std::move(*_fixtureDeck);
        _fixtureDeck.reset();
    }
    PlaceInitialThreats(onBoard);
}

ThreatArea::SavedThreats ThreatArea::SavedThreatsOf(const SerializedGame& save) const {
    SavedThreats saved;
    saved.enemiesActive = save.EnemiesActive;
    saved.enemiesPending = save.EnemiesPending;
    saved.roundNumber = save.RoundNumber;
    saved.totalEnemies = save.TotalEnemies;
    saved.suddenDeath = save.SuddenDeath;
    return saved;
}

// Schedules the placements at the start of a game, each with its own delay. Both kickstarts end
// here, with the deck complete and _kickstarted set.
void ThreatArea::PlaceInitialThreats(int32_t initialThreats) {
    // The count is limited to what the deck holds, so no placement is scheduled that would find
    // the deck already empty and deal sudden death damage.
    int32_t count = std::clamp(initialThreats, 0, static_cast<int32_t>(_pendingEnemies.size()));
    AnimationTarget& runner = AnimationTarget::Of(GetNode());
    for (int32_t i = 0; i < count; ++i) {
        bool last = i == count - 1;
        runner.RunCallbackAfterDelay(
            kFirstPlacementDelay + kPlacementStagger * static_cast<float>(i), [this, last] {
                std::function<Routine()> finish;
                // Only the last placement carries the follow-up, so the controller is told once,
                // after that placement's own effect and pauses.
                if (last) finish = [this] { return OnInitialThreatsSpawned(); };
                StartAddEnemyAnimated(std::move(finish));
            });
    }
    // With nothing to place there is no last placement to carry the follow-up, so it is started
    // directly; otherwise the controller would not hear that the start is done.
    if (count == 0) GetEngine().StartRoutine(GetNode(), OnInitialThreatsSpawned());
    UpdateCounters();
    if (!_fixtureBoard.empty()) {
        // The threats are moved to a local list first, and the member is cleared because a
        // moved-from vector has no guaranteed content. The call needs _kickstarted to be set, or
        // it would store them in the member again.
        std::vector<std::unique_ptr<EnemyData>> board = std::move(_fixtureBoard);
        _fixtureBoard.clear();
        PlaceOnBoardForTesting(std::move(board));
    }
}

Routine ThreatArea::OnInitialThreatsSpawned() {
    if (_gameController) _gameController->OnInitialThreatsSpawned();
    co_return;
}

// --- Placement --------------------------------------------------------------------------------

void ThreatArea::StartAddEnemyAnimated(std::function<Routine()> finish) {
    GetEngine().StartRoutine(GetNode(), AddEnemyAnimated(std::move(finish)));
}

// Draws one threat with its pauses, scrolling and appearance effect, then awaits `finish`. Both
// ways out await it, even when the deck is empty, because the enemy phase continues through this
// callback. `finish` is taken by value so that it lives in the coroutine across the pauses.
Routine ThreatArea::AddEnemyAnimated(std::function<Routine()> finish) {
    if (_pendingEnemies.empty()) {
        co_await WaitSeconds{kEmptyDeckWait};
        // Each placement asked of an empty deck costs the ship damage under sudden death, before
        // the rest of the phase goes on.
        if (_suddenDeath) DealSuddenDeathDamage();
        if (finish) co_await finish();
        co_return;
    }
    co_await WaitSeconds{kPlacementWait};
    co_await WaitForTutorialEvent(static_cast<int32_t>(TutorialGates::Event::StartEnemyPhase));
    // The content grows by one slot before the card exists, so that the bottom of the column, and
    // with it the scroll target, already includes the new slot.
    ComputeScrollContentSize(static_cast<int32_t>(_enemies.size()) + 1);
    const float target = MaxScroll();
    // Less than one unit of difference counts as being there, which saves both the animation and
    // its pause.
    if (std::fabs(ScrollPosition() - target) > 1.0f) {
        ScrollColumnTo(target);
        co_await WaitSeconds{kScrollWait};
    }
    // Another placement may have emptied the deck meanwhile: then nothing is shown.
    if (EnemyData* enemy = AddEnemy()) {
        // Placements that overlap (the start of the game) aimed before the cards of the
        // others existed: the column is aimed again at its bottom, now that this card is in.
        const float bottom = MaxScroll();
        if (std::fabs(ScrollDestination() - bottom) > 1.0f) ScrollColumnTo(bottom);
        enemy->GetView()->PlayAppearAnimation();
        if (_gameController) co_await enemy->JustAppeared(*_gameController);
    } else {
        // Nothing came: the slot grown for it goes again.
        ComputeScrollContentSize(static_cast<int32_t>(_enemies.size()));
        if (ScrollDestination() > MaxScroll() + 1.0f) ScrollColumnTo(MaxScroll());
    }
    co_await WaitSeconds{kAfterPlacementWait};
    if (finish) co_await finish();
}

// Takes the front threat of the deck, makes its card and appends it to the board, all without a
// pause. Returns null on an empty deck; otherwise the board keeps ownership of the returned
// threat.
EnemyData* ThreatArea::AddEnemy() {
    if (_pendingEnemies.empty()) return nullptr;
    FindViews();
    Enemy& view = Enemy::MakeCard(*_scrollContent);
    Node& card = view.GetNode();
    // The board's size before the threat is added is the index of its slot: with 3 threats on the
    // board, the new card goes to index 3.
    card.rect.anchoredPosition.y = -CardY(_enemies.size());
    std::unique_ptr<EnemyData> threat = std::move(_pendingEnemies.front());
    _pendingEnemies.erase(_pendingEnemies.begin());
    view.SetButtonName(threat->GetName());
    view.SetArt(Enemy::ArtFor(*threat));
    // Card and threat are linked both ways. The links stay good after the move into _enemies,
    // because moving a unique_ptr does not move the threat it owns.
    threat->SetView(&view, *this);
    view.SetData(threat.get(), this);
    EnemyData* placed = threat.get();
    _enemies.push_back(std::move(threat));
    // Drawn in the game (not dealt at its start): told on the enemy turn's line.
    if (_gameController && _gameController->TurnLog() &&
        _gameController->Phase() != GameController::PhaseState::PlayerRoll) {
        _gameController->TurnLog()->OnThreatDrawn(
            placed->GetName(), _gameController->Phase() != GameController::PhaseState::Enemy);
    }
    // A threat drawn while a die aims (three scanners) may be a target or block the others.
    ApplyInteractableEnemies();
    ComputeScrollContentSize(static_cast<int32_t>(_enemies.size()));
    UpdateCounters();
    return placed;
}

// Takes a threat off the board, closes the gap and only then informs the controller. A threat that
// is not on the board is ignored, so a second call for one that is still alive does nothing. The
// threat is destroyed here, and the caller's pointer is dead afterwards.
void ThreatArea::RemoveEnemy(EnemyData* enemyToRemove) {
    auto it = std::find_if(_enemies.begin(), _enemies.end(),
                           [enemyToRemove](const auto& e) { return e.get() == enemyToRemove; });
    if (it == _enemies.end()) return;
    if (Enemy* view = enemyToRemove->GetView()) view->GetNode().Destroy();
    // Ownership moves to a local first, so the threat outlives its erasure from the board and the
    // targets are worked out again without it.
    std::unique_ptr<EnemyData> removed = std::move(*it);
    _enemies.erase(it);
    // A blocker that leaves frees the cards it held back.
    ApplyInteractableEnemies();
    float delay = 0.0f;
    for (size_t i = 0; i < _enemies.size(); ++i) {
        Enemy* view = _enemies[i]->GetView();
        if (!view) continue;
        Node& card = view->GetNode();
        AnimationTarget& runner = AnimationTarget::Of(card);
        // A card still closing an earlier gap (two threats left together) ends that move first:
        // a later-ending earlier move would otherwise leave it in the slot it aimed at.
        const bool moving = runner.HasAnimations();
        if (!moving && std::fabs(CardPosition(card) - CardY(i)) < 0.001f) continue;
        // With n cards left now, the earlier removal left n + 1, whose last card started after at
        // most n * 0.05 seconds. Waiting (n + 1) * 0.05 + 0.15 outlasts that move: for 4 cards
        // left, 0.40 seconds against 0.35.
        const float wait =
            moving ? kGapMoveStagger * static_cast<float>(_enemies.size() + 1) + kGapMoveDuration
                   : delay;
        auto sequence = std::make_unique<AnimationSequence>();
        sequence->Add<AnimationDelay>(wait).Add<AnimationMoveTo>(
            kGapMoveDuration, Vec2{card.rect.anchoredPosition.x, -CardY(i)});
        runner.RunAnimation(std::move(sequence));
        delay += kGapMoveStagger;
    }
    ComputeScrollContentSize(static_cast<int32_t>(_enemies.size()));
    // A shorter column scrolls back, so no card stays hidden above the window.
    if (_scrollContent && ScrollPosition() > MaxScroll()) ScrollColumnTo(MaxScroll());
    // The threat is destroyed before the controller is called, so the victory check and the effect
    // update see a board and a set of threats that agree.
    removed.reset();
    if (!_gameController) return;
    _gameController->CheckVictory();
    // What left may have freed dice or put the shields back online.
    _gameController->OnThreatEffect();
}

// What a click means depends on the controller's current interaction state; with no state active
// the click is dropped.
void ThreatArea::OnEnemyClicked(EnemyData* enemy) {
    if (!_gameController || !enemy) return;
    if (IGameInteractionState* state = _gameController->GetInteractionState()) {
        state->OnEnemyClicked(*enemy);
    }
}

void ThreatArea::OnDieDragBegan(ShipDie& die) {
    for (auto& enemy : _enemies) {
        if (Enemy* view = enemy->GetView()) view->OnDieDragBegan(die);
    }
}

void ThreatArea::OnDieDragEnded(ShipDie& die) {
    for (auto& enemy : _enemies) {
        if (Enemy* view = enemy->GetView()) view->OnDieDragEnded(die);
    }
}

// The height equals the offset at which the next card would go: for 3 threats it is three slots
// plus the offset of the first card. The scroll limit depends on it, so it has to be set before
// MaxScroll is asked.
void ThreatArea::ComputeScrollContentSize(int32_t enemiesCount) {
    if (!_scrollContent) return;
    _scrollContent->rect.sizeDelta.y =
        kEnemyHeight * static_cast<float>(enemiesCount) - kEnemyStartY;
}

// Scrolling by `target` moves the content up, hence the minus sign. The target is stored first
// because ScrollDestination reports it while the animation runs.
void ThreatArea::ScrollColumnTo(float target) {
    if (!_scrollContent) return;
    _scrollTarget = target;
    Vec2 position{_scrollContent->rect.anchoredPosition.x, -target};
    AnimationTarget::Of(*_scrollContent).Run<AnimationMoveTo>(kScrollDuration, position);
}

// Where the column will come to rest: the stored target while an animation runs, otherwise the
// present position. Decisions based on the position alone would be wrong in the middle of a
// scroll.
float ThreatArea::ScrollDestination() const {
    if (_scrollContent && AnimationTarget::Of(*_scrollContent).HasAnimations()) {
        return _scrollTarget;
    }
    return ScrollPosition();
}

float ThreatArea::MaxScroll() const {
    return _scroller.MaxScroll();
}

// The index doubles as the slot number for CardY. -1 means the threat is still in the deck or has
// already left, and callers must check for it before converting to size_t.
int32_t ThreatArea::BoardIndexOf(const EnemyData& enemy) const {
    for (size_t i = 0; i < _enemies.size(); ++i) {
        if (_enemies[i].get() == &enemy) return static_cast<int32_t>(i);
    }
    return -1;
}

float ThreatArea::ViewportHeight() const {
    return _scrollContent && _scrollContent->Parent() ? _scrollContent->Parent()->Size().y : 0.0f;
}

bool ThreatArea::IsInView(const EnemyData& enemy) const {
    int32_t index = BoardIndexOf(enemy);
    if (index < 0 || !_scrollContent) return false;
    // The card's slot, not where a gap move has it now: that is where it is going.
    float top = -CardY(static_cast<size_t>(index));
    float scroll = ScrollDestination();
    // The whole card must fit between the top and bottom of the window; half a unit of slack on
    // both sides absorbs rounding.
    return top >= scroll - 0.5f && top + Enemy::kCardHeight <= scroll + ViewportHeight() + 0.5f;
}

void ThreatArea::BringIntoView(const EnemyData& enemy) {
    int32_t index = BoardIndexOf(enemy);
    if (index < 0 || !_scrollContent || IsInView(enemy)) return;
    float top = -CardY(static_cast<size_t>(index));
    float scroll = ScrollDestination();
    // Just far enough, with the slot's margin on the side the card comes in from.
    float target = top < scroll ? top + kEnemyStartY
                                : top + Enemy::kCardHeight - ViewportHeight() - kEnemyStartY;
    // The margin can push the target past either end of the column, at the first or last card, so
    // it is limited to the valid range.
    ScrollColumnTo(std::clamp(target, 0.0f, MaxScroll()));
}

void ThreatArea::MakeScrollCue(Node& viewport) {
    // The cue is looked up by name so that a window which already has one does not get a second.
    if (viewport.FindIncludingInactive(ScrollCue::kTopName)) return;
    ScrollCue::Attach(viewport, _scroller);
}

void ThreatArea::SetScrollPosition(float offset) {
    _scroller.SetScroll(offset);
}

float ThreatArea::ScrollPosition() const {
    return _scroller.Scroll();
}

// Writes the round, the threats left in the deck out of the total, and the difficulty. Nothing
// calls it by itself, so code that changes the round, the deck or the total must call it
// afterwards.
void ThreatArea::UpdateCounters() {
    Engine* engine = GetNode().GetEngine();
    if (!engine) return;
    LocalizationManager& localization = Services::Of(*engine).Localization();
    if (_counterRound && _counterRound->graphic) {
        _counterRound->graphic->text =
            localization.TranslateFormat("tid.threat_area.round", _round);
    }
    if (_counterThreat && _counterThreat->graphic) {
        _counterThreat->graphic->text = localization.TranslateFormat(
            "tid.threat_area.threats", static_cast<int32_t>(_pendingEnemies.size()), _totalEnemies);
    }
    if (_counterDifficulty && _counterDifficulty->graphic) {
        // The difficulty the game is played at: a resumed game has put its own back by now.
        _counterDifficulty->graphic->text = localization.Translate(
            GameSettings::DifficultyName(Services::Of(*engine).settings.GetDifficulty()));
    }
}

void ThreatArea::DealSuddenDeathDamage() {
    // Straight to the hull and shield store, so it is not counted as damage taken. A hull it
    // brings to 0 ends the game at once: otherwise a board of internal threats, which never
    // hit the ship through the controller, would leave a destroyed ship playing on.
    if (!_gameController) return;
    ShipArea* shipArea = _gameController->shipArea();
    if (!shipArea) return;
    // The scope needs a name: it lasts until the method ends and so covers the damage and a
    // possible end of the game, while an unnamed one would be gone at once.
    EnemyTurnLog::Scope told(_gameController->TurnLog(), "tid.enemy_log.sudden_death");
    bool destroyed = shipArea->DamagePlayer(kSuddenDeathDamage, false);
    // The damage may already have ended the game on the way, so the end is reported only if that
    // has not happened.
    if (destroyed && !_gameController->IsGameEnded()) _gameController->OnGameEnded(false);
}

// --- Queries ----------------------------------------------------------------------------------

int32_t ThreatArea::AliveEnemiesCount() const {
    // Defeated threats can still be on the board until RemoveEnemy takes them off, so the size of
    // the board is not the same number.
    return static_cast<int32_t>(std::count_if(_enemies.begin(), _enemies.end(),
                                              [](const auto& e) { return !e->IsDefeated(); }));
}

bool ThreatArea::GetAnyEnemyCanBeDamaged() const {
    return std::any_of(_enemies.begin(), _enemies.end(),
                       [](const auto& e) { return e->CanBeDamaged(); });
}

// Returns the target only if there is exactly one. Null stands for both none and several, so a
// caller that must tell them apart also asks GetAnyEnemyCanBeDamaged.
EnemyData* ThreatArea::GetSingleTargetForAttack() const {
    EnemyData* found = nullptr;
    for (const auto& e : _enemies) {
        if (!e->CanBeDamaged()) continue;
        if (found) return nullptr;
        found = e.get();
    }
    return found;
}

bool ThreatArea::GetAnyEnemyCanBeStasisBeamed() const {
    return std::any_of(_enemies.begin(), _enemies.end(),
                       [](const auto& e) { return e->CanBeStasisBeamed(); });
}

EnemyData* ThreatArea::GetSingleTargetForStasisBeam() const {
    EnemyData* found = nullptr;
    for (const auto& e : _enemies) {
        if (!e->CanBeStasisBeamed()) continue;
        if (found) return nullptr;
        found = e.get();
    }
    return found;
}

bool ThreatArea::GetAnyEnemyHasMissionWithFace(ShipDie::Face face) const {
    return std::any_of(_enemies.begin(), _enemies.end(),
                       [face](const auto& e) { return e->CanBeAssignedToMission(face); });
}

// A threat counts if its mission takes a die with this face. With two such threats the second one
// ends the search and null is returned, as the choice is then the player's.
EnemyData* ThreatArea::GetSingleTargetForMission(ShipDie::Face face) const {
    EnemyData* found = nullptr;
    for (const auto& e : _enemies) {
        if (!e->CanBeAssignedToMission(face)) continue;
        if (found) return nullptr;
        found = e.get();
    }
    return found;
}

// Returns the first undefeated threat that forbids using this face, or null. When a die goes to a
// mission, a blocker whose own mission takes the face is passed over, because otherwise nobody
// could send it the dice it needs.
EnemyData* ThreatArea::GetAnyEnemyBlocksAssignment(ShipDie::Face face, bool assignMission) const {
    for (const auto& e : _enemies) {
        if (e->IsDefeated() || !e->BlocksAssignmentOfFace(face)) continue;
        if (assignMission && e->CanBeAssignedToMission(face)) continue;
        return e.get();
    }
    return nullptr;
}

// The target itself never counts as a blocker here: a threat that forbids a face may still take it
// for its own mission, but it holds that face back from other missions.
EnemyData* ThreatArea::GetAnyEnemyBlocksAssignmentToMission(ShipDie::Face face,
                                                            const EnemyData* targetMission) const {
    for (const auto& e : _enemies) {
        if (e.get() != targetMission && e->BlocksAssignmentOfFace(face)) return e.get();
    }
    return nullptr;
}

bool ThreatArea::InteractableTest(const EnemyData& enemy, ShipDie::Face face,
                                  InteractableEnemies interactable) const {
    switch (interactable) {
        case InteractableEnemies::CanBeDamaged:
            return enemy.CanBeDamaged();
        case InteractableEnemies::CanBeStasisBeamed:
            return enemy.CanBeStasisBeamed();
        case InteractableEnemies::CanBeAssignedToMission:
            return enemy.CanBeAssignedToMission(face) &&
                   !GetAnyEnemyBlocksAssignmentToMission(face, &enemy);
        // All stands for no aiming, so no threat is a target in this mode.
        case InteractableEnemies::All:
            return false;
    }
    return false;
}

bool ThreatArea::IsEnemyInteractable(const EnemyData& enemy, const ShipDie& die,
                                     InteractableEnemies interactable) const {
    return IsEnemyInteractableForFace(enemy, die.GetFace(), interactable);
}

// A target must pass the test of the mode and must not be held back by a blocker. A single blocker
// of the face rules out every threat for damage and stasis; for missions it can still be a target
// itself.
bool ThreatArea::IsEnemyInteractableForFace(const EnemyData& enemy, ShipDie::Face face,
                                            InteractableEnemies interactable) const {
    return InteractableTest(enemy, face, interactable) &&
           !GetAnyEnemyBlocksAssignment(
               face, interactable == InteractableEnemies::CanBeAssignedToMission);
}

// The mode and the die are kept because AddEnemy and RemoveEnemy mark the cards again later. The
// die is not owned, so it must stay alive until another call replaces it or passes null.
void ThreatArea::SetInteractableEnemies(InteractableEnemies interactable, const ShipDie* die) {
    _interactableMode = interactable;
    _interactableDie = die;
    ApplyInteractableEnemies();
    // A die that starts aiming at cards all scrolled out of the window brings the nearest one
    // in; while one target shows, the column stays where the player left it.
    const EnemyData* nearest = nullptr;
    float nearestDistance = 0;
    for (auto& enemy : _enemies) {
        Enemy* view = enemy->GetView();
        if (!view || view->GetTargetState() != Enemy::TargetState::Accepts) continue;
        // One visible target is enough to leave the column alone, even if a nearer hidden one was
        // found earlier in the loop.
        if (IsInView(*enemy)) return;
        // How far the column must move to show it, up or down.
        const float top = -CardY(static_cast<size_t>(BoardIndexOf(*enemy)));
        const float scroll = ScrollDestination();
        // With the column scrolled to 300, a card whose top is at 100 is 200 away. For a card
        // below the window, the distance is how far its bottom edge sticks out.
        const float distance =
            top < scroll ? scroll - top : top + Enemy::kCardHeight - scroll - ViewportHeight();
        if (!nearest || distance < nearestDistance) {
            nearest = enemy.get();
            nearestDistance = distance;
        }
    }
    if (nearest) BringIntoView(*nearest);
}

void ThreatArea::ApplyInteractableEnemies() {
    // The face as it is now: a die sent away meanwhile has lost it.
    const ShipDie::Face face = _interactableDie ? _interactableDie->GetFace() : ShipDie::Face::None;
    // Without aiming the cards are neutral. This case is split off because `accepts` is then false
    // for every threat, and all the cards would be shown as refusing.
    const bool aiming = _interactableMode != InteractableEnemies::All;
    for (auto& enemy : _enemies) {
        if (Enemy* view = enemy->GetView()) {
            // The same test as the targeting state's tap: a marked card always takes it.
            bool accepts = IsEnemyInteractableForFace(*enemy, face, _interactableMode);
            view->SetTargetState(!aiming   ? Enemy::TargetState::None
                                 : accepts ? Enemy::TargetState::Accepts
                                           : Enemy::TargetState::Refuses);
        }
    }
}

void ThreatArea::AllThreatsRecoverDamage(int32_t amount) {
    for (auto& enemy : _enemies) enemy->Heal(amount);
}

// Threats still in the deck count as undefeated, since an external one may yet come. With an empty
// deck, an empty board gives true, and internal threats do not matter.
bool ThreatArea::AllExternalThreatsDefeated() const {
    if (!_pendingEnemies.empty()) return false;
    return std::all_of(_enemies.begin(), _enemies.end(),
                       [](const auto& e) { return e->IsInternal() || e->IsDefeated(); });
}

// Undoes the assignment at the first threat that holds the die and returns that threat, or null if
// the die was on no mission.
EnemyData* ThreatArea::PlayerReturnedDie(ShipDie& shipDie) {
    for (auto& enemy : _enemies) {
        if (enemy->IsAssignedToMission(shipDie)) {
            enemy->UndoAssignToMission(shipDie);
            return enemy.get();
        }
    }
    return nullptr;
}

// Only counts the defeat for this area and the achievements; the threat stays on the board until
// RemoveEnemy is called.
void ThreatArea::OnThreatDefeated(EnemyData&) {
    ++_threatsDefeated;
    Services::Of(GetEngine()).Achievements().OnThreatDefeated();
}

// Compares addresses and never reads the threat, so it can be asked about a pointer whose threat
// may have been removed.
bool ThreatArea::EnemyOnBoard(const EnemyData* enemy) const {
    return std::any_of(_enemies.begin(), _enemies.end(),
                       [enemy](const auto& e) { return e.get() == enemy; });
}

// A copy to loop over while effects add or remove threats, which would invalidate iterators of
// _enemies. Entries can go stale during the loop, so check EnemyOnBoard before using one. Threats
// that arrive meanwhile are not included.
std::vector<EnemyData*> ThreatArea::BoardSnapshot() const {
    std::vector<EnemyData*> snapshot;
    for (const auto& e : _enemies) snapshot.push_back(e.get());
    return snapshot;
}

// --- Saved game -------------------------------------------------------------------------------

std::vector<EnemyData::SerializedEnemy> ThreatArea::SerializeEnemies(
    const std::vector<std::unique_ptr<EnemyData>>& enemies) {
    // The records keep the order of the list, and restoring relies on it: it gives the slots on
    // the board and the order of the draws.
    std::vector<EnemyData::SerializedEnemy> records;
    records.reserve(enemies.size());
    for (const auto& e : enemies) records.push_back(e->GenerateSerializedEnemy());
    return records;
}

std::vector<EnemyData::SerializedEnemy> ThreatArea::SerializeActiveEnemies() const {
    return SerializeEnemies(_enemies);
}

std::vector<EnemyData::SerializedEnemy> ThreatArea::SerializePendingEnemies() const {
    return SerializeEnemies(_pendingEnemies);
}

// All or nothing: the threats are collected in a local list and appended only when every record
// could be read. On failure `enemies` is as it was before the call. An empty list of records
// succeeds.
bool ThreatArea::DeserializeEnemies(std::vector<std::unique_ptr<EnemyData>>& enemies,
                                    const std::vector<EnemyData::SerializedEnemy>& records,
                                    const std::function<ShipDie*(const std::string&)>& findDie) {
    std::vector<std::unique_ptr<EnemyData>> made;
    for (const auto& record : records) {
        std::unique_ptr<EnemyData> enemy = EnemyData::DeserializeEnemy(record, findDie);
        if (!enemy) return false;
        made.push_back(std::move(enemy));
    }
    for (auto& enemy : made) enemies.push_back(std::move(enemy));
    return true;
}

// --- Enemy phase ------------------------------------------------------------------------------

void ThreatArea::StartEnemyPhase() {
    // The die is hidden first, so last round's face does not show while the new threat is placed.
    // The method returns at once; the rest runs in coroutines, and the end is reported by
    // EndEnemyPhase.
    _enemyPhaseRunning = true;
    if (_enemyDie) {
        Node& die = _enemyDie->GetNode();
        die.opacity = 0.0f;
        die.scale = Vec3{kHiddenDieScale, kHiddenDieScale, kHiddenDieScale};
    }
    AddEnemyAndRollThreatDie();
}

void ThreatArea::AddEnemyAndRollThreatDie() {
    StartAddEnemyAnimated([this] { return AfterEnemySpawned(); });
}

// One pass of the phase after the draw: roll and activation, after-effects, then either another
// pass or the end of the round. A forced reroll repeats the pass without drawing another threat.
Routine ThreatArea::AfterEnemySpawned() {
    // The die result of this pass; a forced reroll's pass starts its own once this one has
    // used its result. (Kept in a member: a closure built inside a co_await expression is not
    // safe with every compiler.)
    _passDieResult = 0;
    // If every threat ignores the die, or the board is empty, nothing is rolled and the result
    // stays 0. The reroll test and RoundFinished below then receive 0.
    bool roll = std::any_of(_enemies.begin(), _enemies.end(),
                            [](const auto& e) { return !e->CanIgnoreThreatDie(); });
    if (roll) {
        std::function<void(int32_t)> report = [this](int32_t result) { _passDieResult = result; };
        co_await RollThreatDieAndActivateEnemies(report);
    }
    // Copied to a local because a further pass writes the member again.
    const int32_t dieResult = _passDieResult;
    // After-activation effects, over the board as it is now.
    for (EnemyData* enemy : BoardSnapshot()) {
        if (!EnemyOnBoard(enemy) || !_gameController) continue;
        // The count covers all passes of this phase, since only EndEnemyPhase sets it back to 0.
        // If 2 threats activated in the first pass and 1 after a reroll, the second pass hands
        // over 3.
        if (enemy->PostActivate(*_gameController, _enemiesActivated)) {
            co_await WaitSeconds{kPostActivationWait};
        }
    }
    bool reroll = false;
    for (auto& enemy : _enemies) {
        if (enemy->ForcesThreatDieReroll(dieResult)) {
            reroll = true;
            break;
        }
    }
    if (reroll) {
        co_await WaitSeconds{kRerollWait};
        for (auto& enemy : _enemies) {
            if (Enemy* view = enemy->GetView()) view->UnhighlightFaces(dieResult);
        }
        co_await WaitSeconds{kRerollWait};
        // The inner pass finishes the round, so this one must return right after it. Going on
        // would call RoundFinished and EndEnemyPhase a second time.
        co_await AfterEnemySpawned();
        co_return;
    }
    for (auto& enemy : _enemies) enemy->RoundFinished(dieResult);
    co_await WaitSeconds{kRoundFinishedWait};
    co_await WaitForTutorialEvent(static_cast<int32_t>(TutorialGates::Event::FinishEnemyPhase));
    EndEnemyPhase();
}

// Rolls the die, shows it, lets every threat react and then resolves the activations one by one.
// The tutorial can hold it before the roll, the highlighting and the activation.
Routine ThreatArea::RollThreatDieAndActivateEnemies(
    std::function<void(int32_t)> setDieResultCallback) {
    co_await WaitForTutorialEvent(static_cast<int32_t>(TutorialGates::Event::RollEnemyDie));
    int32_t result = RollThreatDie();
    _lastDieResult = result;
    ++_threatDieRolls;
    // The result is handed over before the next pause and before any threat acts, so it is known
    // even if nothing activates.
    if (setDieResultCallback) setDieResultCallback(result);
    AudioMaster::Play(GetEngine(), AudioMaster::SoundId::DieRoll);
    if (_enemyDie) {
        _enemyDie->SetFace(result);
        AnimationTarget& dieRunner = AnimationTarget::Of(_enemyDie->GetNode());
        dieRunner.Run<AnimationFadeTo>(kDieShowDuration, 1.0f);
        dieRunner.Run<AnimationScaleTo>(kDieShowDuration, 1.0f);
    }
    co_await WaitSeconds{kAfterRollWait};
    co_await WaitForTutorialEvent(static_cast<int32_t>(TutorialGates::Event::HighlightEnemy));
    for (auto& enemy : _enemies) enemy->DieRolled(result);
    co_await WaitSeconds{kAfterHighlightWait};
    co_await WaitForTutorialEvent(static_cast<int32_t>(TutorialGates::Event::ActivateEnemy));
    // When nobody activates, the routine ends here and skips the closing pause of one second.
    bool anyActivates = std::any_of(_enemies.begin(), _enemies.end(),
                                    [result](const auto& e) { return e->WillActivate(result); });
    if (!anyActivates) co_return;
    for (EnemyData* enemy : BoardSnapshot()) {
        // An activation can remove other threats or end the connection to the controller, so both
        // are checked again for each entry.
        if (!EnemyOnBoard(enemy) || !_gameController) continue;
        if (enemy->ResolveDie(result, *_gameController)) {
            ++_enemiesActivated;
            float duration = enemy->GetActivationDuration();
            co_await WaitSeconds{duration};
        }
    }
    co_await WaitSeconds{kAfterActivationsWait};
}

// Chooses the result in order of precedence: queued results, then a face fixed by the tutorial,
// then the face the last threats force, and finally a random one. Earlier sources return at once,
// so a queued result uses up neither a tutorial face nor a random draw.
int32_t ThreatArea::RollThreatDie() {
    if (!_fixedThreatDieResults.empty()) {
        int32_t result = _fixedThreatDieResults.front();
        _fixedThreatDieResults.pop_front();
        return result;
    }
    if (TutorialGates* tutorial = Services::Of(GetEngine()).tutorialManager) {
        if (std::optional<int32_t> fixed = tutorial->GetNextHardcodedThreatFace()) return *fixed;
    }
    // A result is forced only when the deck is empty and every threat on the board asks for it.
    // The first threat's first face is then used, so it must have one; one threat that does not
    // agree brings back the random roll.
    if (_pendingEnemies.empty() && !_enemies.empty() && _gameController &&
        !_enemies.front()->ActivationFaces().empty() &&
        std::all_of(_enemies.begin(), _enemies.end(),
                    [this](const auto& e) { return e->ShouldForceOwnResult(*_gameController); })) {
        return _enemies.front()->ActivationFaces().front();
    }
    // The upper bound is exclusive, as for the index in TrimTo, so this gives 1 to 6.
    return GetEngine().GetPlatform().random.Range(1, 7);
}

// Closes the phase and hands over to the controller. The count, the round and the running flag are
// all settled before that last call, because the controller may act on them or start something
// new.
void ThreatArea::EndEnemyPhase() {
    _enemiesActivated = 0;
    // A game that ended in this phase ended in this round: the counter behind the result
    // keeps the rounds the result counted.
    if (!_gameController || !_gameController->IsGameEnded()) ++_round;
    UpdateCounters();
    _enemyPhaseRunning = false;
    if (_gameController) _gameController->OnEnemyPhaseEnded();
}

// Without an engine or a tutorial every event is allowed, so the waits in the routines do not hold
// up a normal game.
bool ThreatArea::TutorialAllowsEvent(int32_t event) const {
    Engine* engine = GetNode().GetEngine();
    if (!engine) return true;
    TutorialGates* tutorial = Services::Of(*engine).tutorialManager;
    return !tutorial || tutorial->IsEventAllowed(static_cast<TutorialGates::Event>(event));
}

Routine ThreatArea::WaitForTutorialEvent(int32_t event) {
    // An open gate costs no frame, so the pace outside the tutorial is exactly the pauses'.
    if (TutorialAllowsEvent(event)) co_return;
    co_await WaitUntil{[this, event] { return TutorialAllowsEvent(event); }};
}

// --- Fixtures ---------------------------------------------------------------------------------

void ThreatArea::SetDeckForTesting(std::vector<std::unique_ptr<EnemyData>> deck) {
    // Before the start the deck is only stored, and the kickstart that follows swaps it in. Later
    // it replaces the waiting threats directly and leaves the board as it is.
    if (!_kickstarted) {
        _fixtureDeck = std::move(deck);
        return;
    }
    _pendingEnemies = std::move(deck);
    // The total includes the board: a new deck of 5 with 2 threats already placed gives 7.
    _totalEnemies = static_cast<int32_t>(_pendingEnemies.size() + _enemies.size());
    UpdateCounters();
}

void ThreatArea::PlaceOnBoardForTesting(std::vector<std::unique_ptr<EnemyData>> threats) {
    if (!_kickstarted) {
        for (auto& threat : threats) _fixtureBoard.push_back(std::move(threat));
        return;
    }
    // Through the normal placement: in front of the deck, then placed one by one.
    size_t count = threats.size();
    // They are threats of this game: the total counts them, so a saved game stays whole.
    _totalEnemies += static_cast<int32_t>(count);
    // AddEnemy draws from the front, so inserting there keeps the given order and makes exactly
    // these threats the next `count` draws.
    _pendingEnemies.insert(_pendingEnemies.begin(), std::make_move_iterator(threats.begin()),
                           std::make_move_iterator(threats.end()));
    for (size_t i = 0; i < count; ++i) {
        EnemyData* enemy = AddEnemy();
        if (!enemy) break;
        enemy->GetView()->PlayAppearAnimation();
        // The effect runs as its own routine instead of being awaited, so all the threats are on
        // the board when this method returns.
        if (_gameController)
            GetEngine().StartRoutine(GetNode(), enemy->JustAppeared(*_gameController));
    }
}

void ThreatArea::SetRoundForTesting(int32_t round) {
    _round = round;
    UpdateCounters();
}

void ThreatArea::QueueThreatDieResults(const std::vector<int32_t>& results) {
    // Results are added behind those still waiting and used one per roll, so a forced reroll takes
    // the next one as well.
    for (int32_t r : results) _fixedThreatDieResults.push_back(r);
}
