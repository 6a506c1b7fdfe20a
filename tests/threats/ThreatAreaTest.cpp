// The threat deck and the board: deck sizes, trimming, the host hook, the placement timings,
// removal with the gap closing, the crew side's queries and a restored board.
#include <algorithm>
#include <cmath>
#include <map>

#include "persistence/AchievementManager.h"
#include "persistence/CustomGameConfig.h"
#include "persistence/ISavedGameStore.h"
#include "persistence/SerializedGame.h"
#include "services/Services.h"
#include "threats/Enemy.h"
#include "threats/ThreatGame.h"
#include "threats/external/EnemyShipData.h"
#include "tutorial/TutorialManager.h"

namespace {
using Difficulty = GameSettings::Difficulty;
using Face = ShipDie::Face;
using State = ShipDie::State;
using Interactable = ThreatArea::InteractableEnemies;

// Counts cards by name key, not by class, because several classes share one key's cards with
// others of the same name. The cast keeps the result signed for comparison with plain int
// literals.
int CountNamed(const std::vector<std::unique_ptr<EnemyData>>& deck, const std::string& name) {
    return static_cast<int>(std::count_if(deck.begin(), deck.end(),
                                          [&](const auto& e) { return e->GetName() == name; }));
}

// Adds nothing to ThreatGame; it only gives these tests a suite name of their own, while the
// helpers and the running game come from the base.
class ThreatAreaTest : public ThreatGame {};
}  // namespace

// Looks at the deck as built, before any shuffle, so fixed positions such as front, 12 and back
// can be checked against the table.
TEST_F(ThreatAreaTest, StandardDeckIsTheTableOf36) {
    auto deck = ThreatArea::BuildStandardDeck();
    ASSERT_EQ(deck.size(), 36u);
    int internal = 0;
    for (const auto& e : deck) internal += e->IsInternal() ? 1 : 0;
    EXPECT_EQ(internal, 11);
    EXPECT_EQ(deck.front()->GetName(), "tid.enemy.flagship");
    EXPECT_EQ(deck[12]->ClassName(), "EnemyShipBomberData");
    EXPECT_EQ(deck.back()->ClassName(), "EnemyRobotUprisingData");
    EXPECT_EQ(CountNamed(deck, "tid.enemy.spacepirates"), 3);
    EXPECT_EQ(CountNamed(deck, "tid.enemy.raiders"), 3);
    // The deck holds base pointers, so the ship's values are read through a cast. The ASSERT after
    // it ends the test before a null pointer could be used.
    auto* flagship = dynamic_cast<EnemyShipData*>(deck.front().get());
    ASSERT_NE(flagship, nullptr);
    EXPECT_EQ(flagship->Health(), 4);
    EXPECT_EQ(flagship->DamagePerActivation(), 3);
    EXPECT_EQ(flagship->ActivationFaces(), (std::vector<int32_t>{4, 5, 6}));
}

// Each difficulty adds its own number of Don't Panic cards to the same 36: Easy 42 - 36 = 6,
// Medium 39 - 36 = 3, Hard none.
TEST_F(ThreatAreaTest, DeckSizeAndDontPanicCardsByDifficulty) {
    const std::map<Difficulty, int> sizes = {
        {Difficulty::Easy, 42}, {Difficulty::Medium, 39}, {Difficulty::Hard, 36}};
    for (auto [difficulty, size] : sizes) {
        SCOPED_TRACE(static_cast<int>(difficulty));
        // Passing nullopt gives no fixed list of cards, so the game deals its own deck for the
        // difficulty.
        StartGame(difficulty, std::nullopt);
        EXPECT_EQ(area->TotalEnemies(), size);
        // Directly after the start nothing has been drawn yet, so the deck still holds the full
        // total and the counter shows the same number twice.
        EXPECT_EQ(area->DeckSize(), static_cast<size_t>(size));
        EXPECT_EQ(CountNamed(area->PendingEnemies(), "tid.enemy.dontpanic"), size - 36);
        EXPECT_EQ(Text("ThreatCounter"),
                  "Threats " + std::to_string(size) + "/" + std::to_string(size));
        EXPECT_EQ(Text("RoundCounter"), "Round 1");
        EXPECT_FALSE(area->SuddenDeath());
    }
}

// GetEnemies takes the custom rules and the host hook as two optional pointers. The test passes
// one at a time, so each kind of trimming is seen alone.
TEST_F(ThreatAreaTest, CustomRulesAndHookTrimTheDeck) {
    StartGame(Difficulty::Custom);
    CustomThreatRules custom;
    // An exclusion works by name key and takes out every card with that name: the three space
    // pirates go, leaving 36 - 3 = 33 before the four Don't Panics are added.
    custom.ExcludedEnemies = {"tid.enemy.spacepirates"};
    custom.NDontPanics = 4;
    auto deck = area->GetEnemies(&custom, nullptr);
    EXPECT_EQ(deck.size(), 33u + 4u);
    EXPECT_EQ(CountNamed(deck, "tid.enemy.spacepirates"), 0);
    // The exclusion set above still holds here, since the same rules object is used again: 10
    // cards are kept from the remaining 33, then 4 Don't Panics are added, giving 14.
    custom.NTotalThreats = 10;
    deck = area->GetEnemies(&custom, nullptr);
    EXPECT_EQ(deck.size(), 14u) << "10 threats plus the Don't Panic cards, never trimmed";
    EXPECT_EQ(CountNamed(deck, "tid.enemy.dontpanic"), 4);

    // The deck for this hook has as many cards as its two numbers together, 3 + 5 = 8, and the
    // names listed below must be absent from it whatever the random choice was.
    ZelvoCombatData hook{3, 5, {}, {}};
    deck = area->GetEnemies(nullptr, &hook);
    EXPECT_EQ(deck.size(), 8u);
    for (const char* name : {"tid.enemy.solarwinds", "tid.enemy.nebula", "tid.enemy.boostmorale",
                             "tid.enemy.timewarp", "tid.enemy.dontpanic"}) {
        EXPECT_EQ(CountNamed(deck, name), 0) << name;
    }
}

TEST_F(ThreatAreaTest, ShuffleUsesTheClockGeneratorNotTheGamesOne) {
    StartGame(Difficulty::Hard);
    SeededRandom& game = engine().GetPlatform().random;
    // A copy of the generator's state taken before the call. Even one draw from it would make the
    // comparison below fail, which is why the deck returned by the call can be ignored.
    RandomState before = game.GetState();
    area->GetEnemies(nullptr, nullptr);
    EXPECT_EQ(game.GetState(), before) << "a plain deck draws nothing from the game's generator";
    std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two generators with the same seed must give the same order. Shuffle works in place, so each
    // one gets its own copy of the list.
    SeededRandom a(7), b(7);
    std::vector<int> first = list, second = list;
    ThreatArea::Shuffle(first, a);
    ThreatArea::Shuffle(second, b);
    EXPECT_EQ(first, second);
    // Sorting the shuffled list back must give the start list, which shows that the shuffle only
    // reorders and neither loses nor doubles an element.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, list);
}

// Steps the game frame by frame and notes when the board grows and when the button first appears,
// so the timings are measured from outside and are exact only to a few frames.
TEST_F(ThreatAreaTest, NewGamePlacesTwoThreatsAtTheirTimingsThenShowsTheButton) {
    StartGame(Difficulty::Easy,
              std::vector<std::string>{"EnemyShipData:tid.enemy.drone:1:1:2", kIdle, kIdle});
    // The game started in the first frame; its placement timers count from the next one.
    double start = engine().FrameTime();
    std::vector<double> placed;
    // Negative means the button has not been seen yet; the check in the loop then stores only the
    // first time it shows.
    double buttonAt = -1;
    while (engine().FrameTime() - start < 5.0) {
        // Comparing the size around a single tick dates each placement to its frame. Two cards
        // placed in the same frame would be noted once, and the ASSERT on the count of two would
        // fail.
        size_t before = area->BoardSize();
        engine().Tick(kStep);
        if (area->BoardSize() > before) placed.push_back(engine().FrameTime() - start);
        if (buttonAt < 0 && InteractButtonShown()) buttonAt = engine().FrameTime() - start;
    }
    ASSERT_EQ(placed.size(), 2u);
    // The placements are expected at 1.7 s and 1.9 s, so they overlap, and the button at 3.4 s,
    // which is 1.5 s after the second card. The tolerance is a few steps because events fall on
    // frame boundaries.
    EXPECT_NEAR(placed[0], 1.3 + 0.4, 2 * kStep);
    EXPECT_NEAR(placed[1], 1.5 + 0.4, 2 * kStep);
    EXPECT_NEAR(buttonAt, 1.5 + 0.4 + 1.5, 3 * kStep);
    // Two of the three cards are on the board. The counter shows what is left in the deck over the
    // total, so it reads 1/3 and leaves out the cards in play.
    EXPECT_EQ(area->DeckSize(), 1u);
    EXPECT_EQ(Text("ThreatCounter"), "Threats 1/3");
    EXPECT_EQ(BoardClasses(), (std::vector<std::string>{"EnemyShipData", "EnemyShipData"}));
    // The card's button carries the threat's name key, its badge the type.
    EXPECT_NE(Find("tid.enemy.drone"), nullptr);
    EXPECT_NE(Find("TypeThreatExternal"), nullptr);
}

// With nothing to place there is no placement to wait for, so a single frame is enough for the
// button, unlike the 3.4 s of a start with two cards.
TEST_F(ThreatAreaTest, AnEmptyDeckShowsTheButtonAtOnce) {
    StartGame(Difficulty::Easy, std::vector<std::string>{});
    Tick(kStep);
    EXPECT_TRUE(InteractButtonShown());
    EXPECT_EQ(area->BoardSize(), 0u);
}

// Follows the cards below a removed one through their staggered moves, with ticks chosen to fall
// before, between and after the ends of the two moves.
TEST_F(ThreatAreaTest, RemovingTheTopCardClosesTheGapOneAfterAnother) {
    StartWithBoard({"EnemyShipData:tid.enemy.drone:1:1:2", "EnemyShipData:tid.enemy.corsair:2:2:4",
                    "EnemyShipData:tid.enemy.flagship:4:3:5"});
    // Gives the negated vertical position. Slots lie 150 units apart from a start of -5, so the
    // cards 0, 1 and 2 give -5, -155 and -305.
    auto y = [&](size_t i) { return -enemy(i).GetView()->GetNode().rect.anchoredPosition.y; };
    EXPECT_FLOAT_EQ(y(0), -5);
    EXPECT_FLOAT_EQ(y(1), -155);
    EXPECT_FLOAT_EQ(y(2), -305);
    // Kept as pointers because indices shift once the first card is gone: what was enemy(1)
    // becomes enemy(0).
    EnemyData* corsair = &enemy(1);
    EnemyData* flagship = &enemy(2);
    // The drone has one hit point, so this destroys it. Removal is a later step, which is why the
    // board still counts three cards right after.
    EXPECT_EQ(enemy(0).Damage(1), 1);
    EXPECT_TRUE(enemy(0).IsDestroyPending());
    EXPECT_EQ(area->BoardSize(), 3u) << "it stays on the board until its removal step";
    // Stops at the frame in which the card leaves the board, so the ticks below count from the
    // start of the gap closing.
    RunUntil([&] { return area->BoardSize() == 2; }, 1.0f);
    auto pos = [](EnemyData* e) { return -e->GetView()->GetNode().rect.anchoredPosition.y; };
    Tick(0.03f);
    EXPECT_GT(pos(corsair), -155.0f) << "the first card moves at once";
    EXPECT_FLOAT_EQ(pos(flagship), -305.0f) << "the second waits 0.05 s more";
    // Now 0.16 s have passed. The first move ran from 0 to 0.15 s and is done; the second runs
    // from 0.05 to 0.20 s and is still between its two slots.
    Tick(0.13f);
    EXPECT_FLOAT_EQ(pos(corsair), -5.0f) << "in 0.15 s";
    EXPECT_GT(pos(flagship), -305.0f);
    EXPECT_LT(pos(flagship), -155.0f);
    // At 0.21 s the second move is over too, and the flagship rests in the slot the corsair had
    // before.
    Tick(0.05f);
    EXPECT_FLOAT_EQ(pos(flagship), -155.0f);
    EXPECT_EQ(area->ThreatsDefeated(), 1);
}

// Five cards do not fit the window: the newest shows at the bottom, the first is scrolled off
// the top. A player reaches it by dragging the column down, as any scrolled list.
TEST_F(ThreatAreaTest, ADragOnTheColumnBringsACardAboveTheWindowBackWithinReach) {
    StartWithBoard({kIdle, kIdle, kIdle, kIdle, kIdle}, {kIdle, kIdle});
    // Makes the cards tappable. Otherwise the hit tests below could fail for a reason that has
    // nothing to do with scrolling.
    area->SetInteractableEnemies(Interactable::CanBeDamaged, nullptr);
    // The column scrolls to the newest card when a threat is drawn.
    ASSERT_TRUE(area->MaxScroll() > 0);
    area->SetScrollPosition(area->MaxScroll());
    Node* first = enemy(0).GetView()->GetViews().button;
    Node* window = Find("EnemyScrollView");
    ASSERT_NE(window, nullptr);
    // Asks the engine what a tap at the button's centre would hit. The rectangle is read anew at
    // each call, so the answer follows the column as it scrolls.
    auto reachable = [&](Node* button) {
        return engine().TapTarget(button->WorldRect().Center()) == button;
    };
    EXPECT_FALSE(reachable(first));

    Vec2 from = window->WorldRect().Center();
    // The drag goes 200 units further than the whole scroll range, so the position must be clamped
    // to end at exactly 0.
    Vec2 to = from + Vec2{0, area->MaxScroll() + 200};
    engine().QueueInput({InputEvent::Kind::PointerDown, from});
    Tick(kStep);
    // The way is split into six moves with a frame each, as a real drag would arrive. The last
    // one, i = 6, lands on the end point.
    for (int i = 1; i <= 6; ++i) {
        engine().QueueInput({InputEvent::Kind::PointerMove, from + (to - from) * (i / 6.0f)});
        Tick(kStep);
    }
    engine().QueueInput({InputEvent::Kind::PointerUp, to});
    Tick(kStep);
    EXPECT_FLOAT_EQ(area->ScrollPosition(), 0.0f) << "the scroll stops at the top";
    EXPECT_TRUE(reachable(first));
    EXPECT_EQ(area->BoardSize(), 5u) << "the drag tapped nothing";

    // A drag upwards scrolls back by the distance moved once the drag has begun (the first
    // 20 units start it).
    engine().QueueInput({InputEvent::Kind::PointerDown, from});
    Tick(kStep);
    for (int i = 1; i <= 4; ++i) {
        engine().QueueInput({InputEvent::Kind::PointerMove, from - Vec2{0, 20.0f * i}});
        Tick(kStep);
    }
    engine().QueueInput({InputEvent::Kind::PointerUp, from - Vec2{0, 80}});
    Tick(kStep);
    // The pointer moved 4 x 20 = 80 units, of which the first 20 only started the drag, so the
    // column scrolled by 60.
    EXPECT_NEAR(area->ScrollPosition(), 60.0f, 0.01f);
}

// The starting placements overlap, each aiming the column before the cards of the others
// exist: with five of them (a custom game) the last card still ends in the window.
TEST_F(ThreatAreaTest, TheLastOfFiveStartingThreatsEndsInView) {
    CustomGameConfig config;
    config.NInitialThreats = 5;
    // The configuration must be stored before StartGame, because a custom game takes its number of
    // starting threats from it when it begins.
    ASSERT_TRUE(config.Serialize(device->platform));
    // Seven cards for five placements, so the deck does not run out and two remain in it.
    StartGame(Difficulty::Custom, std::vector<std::string>(7, kIdle));
    ASSERT_TRUE(RunUntil([&] { return InteractButtonShown(); }, 10.0f));
    // The button may appear while the column is still scrolling; the extra half second lets it
    // come to rest.
    Tick(0.5f);
    ASSERT_EQ(area->BoardSize(), 5u);
    // If all five cards fitted the window, the checks on the scroll position would prove nothing.
    ASSERT_GT(area->MaxScroll(), 0.0f);
    EXPECT_NEAR(area->ScrollPosition(), area->MaxScroll(), 1.0f);
    Rect window = Find("EnemyScrollView")->WorldRect();
    Rect last = enemy(4).GetView()->GetNode().WorldRect();
    // The overlap of window and card equals the card itself only when no part of it lies outside
    // the window.
    EXPECT_EQ(window.Intersect(last), last) << "the fifth card is wholly in the window";
}

// Two placements for the deck's last card: the one that finds the deck empty leaves no empty
// slot at the bottom of the column.
TEST_F(ThreatAreaTest, APlacementThatFindsTheDeckEmptyGrowsNoSlot) {
    StartWithBoard({kIdle, kIdle, kIdle, kIdle}, {kIdle});
    // The second looks at the column after the first has placed the card.
    engine().StartRoutine(area->GetNode(), area->AddEnemyAnimated());
    // Long enough for the first placement to take the only card in the deck, so the second routine
    // starts with nothing left to draw.
    Tick(0.35f);
    engine().StartRoutine(area->GetNode(), area->AddEnemyAnimated());
    Tick(2.5f);
    ASSERT_EQ(area->BoardSize(), 5u);
    Node* column = Find("EnemyScrollViewContent");
    ASSERT_NE(column, nullptr);
    // The height of exactly five slots: with a card height of 150 and a start of -5 this is 5 x
    // 150 + 5 = 755. One slot too many would make it 905.
    EXPECT_FLOAT_EQ(column->rect.sizeDelta.y,
                    5 * ThreatArea::kEnemyHeight - ThreatArea::kEnemyStartY);
    EXPECT_NEAR(area->ScrollPosition(), area->MaxScroll(), 1.0f);
}

// When threats leave, the column is shorter: it scrolls back so that no card stays hidden
// above a window that could no longer be scrolled.
TEST_F(ThreatAreaTest, TheColumnScrollsBackWhenThreatsLeave) {
    StartWithBoard({kIdle, kIdle, kIdle, kIdle, kIdle});
    area->SetScrollPosition(area->MaxScroll());
    ASSERT_GT(area->ScrollPosition(), 0.0f);
    // One point of damage destroys each of these cards. They stay on the board until their removal
    // step, so the indices 2 to 4 remain valid throughout the loop.
    for (size_t i = 2; i < 5; ++i) enemy(i).Damage(1);
    RunUntil([&] { return area->BoardSize() == 2; }, 2.0f);
    Tick(1.0f);
    // Two cards fit the window, so no scroll range is left and the position must have returned to
    // 0 with it.
    EXPECT_FLOAT_EQ(area->MaxScroll(), 0.0f);
    EXPECT_FLOAT_EQ(area->ScrollPosition(), 0.0f);
    for (size_t i = 0; i < area->BoardSize(); ++i) {
        Node* button = enemy(i).GetView()->GetViews().button;
        // Set directly on the node, because the hit test needs a tappable button and no
        // interaction state has been chosen in this test.
        button->button->interactable = true;
        EXPECT_EQ(engine().TapTarget(button->WorldRect().Center()), button) << "card " << i;
    }
}

// Two threats leaving together: the card below both takes the second gap-closing move while
// the first is still under way, and ends in its own slot, not in the one the first move aimed at.
TEST_F(ThreatAreaTest, CardsCloseUpWhenTwoThreatsLeaveAtOnce) {
    StartWithBoard({kIdle, kIdle, kIdle, kIdle, kIdle});
    // The pointer identifies the card after its index has changed from 4 to 2.
    EnemyData* last = &enemy(4);
    // Both hits come before any tick, so index 2 still means the third card here and the two
    // removals fall close together.
    enemy(1).Damage(1);
    enemy(2).Damage(1);
    RunUntil([&] { return area->BoardSize() == 3; }, 2.0f);
    Tick(1.0f);
    ASSERT_EQ(&enemy(2), last);
    for (size_t i = 0; i < area->BoardSize(); ++i) {
        // The last card has to travel two slots, from -605 to -305. Had it stopped at the aim of
        // the first move it would be at -455.
        EXPECT_FLOAT_EQ(-enemy(i).GetView()->GetNode().rect.anchoredPosition.y,
                        ThreatArea::kEnemyStartY - ThreatArea::kEnemyHeight * static_cast<float>(i))
            << "card " << i;
    }
}

// The five threats are chosen so that each query meets its different outcomes: one match, several
// matches and none.
TEST_F(ThreatAreaTest, QueriesForTheCrewSide) {
    StartWithBoard({"EnemyCommsOfflineData", "EnemyCosmicExistentialismData", "EnemyPandemicData",
                    "EnemyShipData:tid.enemy.drone:1:1:2",
                    "EnemyShipData:tid.enemy.corsair:2:2:4"});
    // Two ships can be damaged: no single target, even if one has 1 hit point.
    EXPECT_TRUE(area->GetAnyEnemyCanBeDamaged());
    // A single target is given only when the choice is unambiguous. With two candidates the answer
    // is null, the same as with none.
    EXPECT_EQ(area->GetSingleTargetForAttack(), nullptr);
    EXPECT_EQ(area->GetSingleTargetForMission(Face::Engineering), &enemy(0));
    // Two threats on the board take a Science die, Cosmic Existentialism and Pandemic, so there is
    // no single one to choose.
    EXPECT_EQ(area->GetSingleTargetForMission(Face::Science), nullptr);
    EXPECT_TRUE(area->GetAnyEnemyHasMissionWithFace(Face::Medical));
    EXPECT_FALSE(area->GetAnyEnemyHasMissionWithFace(Face::Tactical));

    // Blocking: Commander by Comms Offline; Science by Cosmic Existentialism, except to its
    // own mission.
    EXPECT_EQ(area->GetAnyEnemyBlocksAssignment(Face::Commander, false), &enemy(0));
    // The flag marks an assignment to the blocking threat's own mission. Comms Offline blocks the
    // Commander either way, as its own mission takes Engineering.
    EXPECT_EQ(area->GetAnyEnemyBlocksAssignment(Face::Commander, true), &enemy(0));
    EXPECT_EQ(area->GetAnyEnemyBlocksAssignment(Face::Science, false), &enemy(1));
    EXPECT_EQ(area->GetAnyEnemyBlocksAssignment(Face::Science, true), nullptr);
    EXPECT_EQ(area->GetAnyEnemyBlocksAssignment(Face::Tactical, false), nullptr);
    SetDie(0, Face::Science, State::None);
    EXPECT_TRUE(area->IsEnemyInteractable(enemy(1), die(0), Interactable::CanBeAssignedToMission));
    EXPECT_FALSE(area->IsEnemyInteractable(enemy(2), die(0), Interactable::CanBeAssignedToMission))
        << "a blocked Science die goes to no other threat's mission";
    SetDie(1, Face::Tactical, State::None);
    EXPECT_TRUE(area->IsEnemyInteractable(enemy(3), die(1), Interactable::CanBeDamaged));

    area->SetInteractableEnemies(Interactable::CanBeDamaged, &die(1));
    // Collects the flag of every card in board order, so one comparison covers both the cards that
    // must be tappable and those that must not.
    std::vector<bool> tappable;
    for (const auto& e : area->Enemies()) tappable.push_back(e->GetView()->IsInteractable());
    EXPECT_EQ(tappable, (std::vector<bool>{false, false, false, true, true}));
    // This mode leaves no card tappable for the Tactical die, not even the two ships enabled just
    // before, so a call also clears the flags of the previous one.
    area->SetInteractableEnemies(Interactable::All, &die(1));
    for (const auto& e : area->Enemies()) EXPECT_FALSE(e->GetView()->IsInteractable());

    // Victory waits for the deck even when only internal threats would be left.
    EXPECT_FALSE(area->AllExternalThreatsDefeated());
    EXPECT_EQ(area->AliveEnemiesCount(), 5);
    SetDie(2, Face::Medical, State::None);
    EXPECT_EQ(area->PlayerReturnedDie(die(2)), nullptr) << "a die on no mission";
}

// Goes through a mission's whole course: a die is assigned, taken back, assigned again, the
// mission completes, and the dice are released when the threat leaves the board.
TEST_F(ThreatAreaTest, MissionsDefeatThreatsAndReturnTheirDice) {
    StartWithBoard({"EnemyDistractedData", "EnemyShipBoardingShipData", kIdle});
    // Distracted took the first die of the pool when it appeared.
    EXPECT_EQ(die(0).GetState(), State::Distracted);
    SetDie(1, Face::Medical, State::None);
    SetDie(2, Face::Medical, State::None);
    SetDie(3, Face::Tactical, State::None);
    EXPECT_TRUE(area->IsEnemyInteractable(enemy(0), die(1), Interactable::CanBeAssignedToMission));
    enemy(0).AssignToMission(die(1));
    // Returning a die both takes it off the mission and reports which threat it was on, so the
    // mission is open again and needs two Medical dice once more.
    EXPECT_EQ(area->PlayerReturnedDie(die(1)), &enemy(0));
    EXPECT_FALSE(enemy(0).IsAssignedToMission(die(1)));
    enemy(0).AssignToMission(die(1));
    enemy(0).AssignToMission(die(2));
    EXPECT_TRUE(enemy(0).IsDefeated());
    // One Tactical die completes this mission, so the ship is defeated without losing its hit
    // points one by one.
    enemy(1).AssignToMission(die(3));
    EXPECT_TRUE(enemy(1).IsDefeated());
    // Defeated threats no longer count as alive although they are still on the board; only the
    // idle ship is left.
    EXPECT_EQ(area->AliveEnemiesCount(), 1);
    // Slightly longer than the 0.2 s before a removal. The dice change state only when their
    // threat actually leaves.
    Tick(0.25f);
    EXPECT_EQ(BoardClasses(), (std::vector<std::string>{"EnemyShipData"}));
    EXPECT_EQ(die(0).GetState(), State::Used) << "the distracted die returns";
    EXPECT_EQ(die(1).GetState(), State::Used);
    EXPECT_EQ(die(2).GetState(), State::Used);
    EXPECT_EQ(die(3).GetState(), State::Infirmary) << "the boarding ship's die";
    EXPECT_EQ(area->ThreatsDefeated(), 2);
    const AchievementStatus* defeated =
        Services::Of(engine()).Achievements().GetAchievementStatus(Achievement::Defeated10Threats);
    ASSERT_NE(defeated, nullptr);
    // The achievement advances by one for each defeated threat, in step with the area's own count
    // of two.
    EXPECT_EQ(defeated->Repetitions(), 2);
}

// Brackets the moment of the effects between 0.33 s and 0.38 s after the cards are placed: nothing
// has happened before it, and both effects have afterwards.
TEST_F(ThreatAreaTest, AppearEffectsComeAfterTheAppearAnimation) {
    StartGame(Difficulty::Easy, std::vector<std::string>{});
    area->PlaceOnBoardForTesting(Make({"EnemyShipNebulaData", "EnemyDistractedData"}));
    Tick(0.33f);
    EXPECT_TRUE(indicators().GetShieldsOnline());
    EXPECT_EQ(die(0).GetState(), State::None);
    Tick(0.05f);
    EXPECT_FALSE(indicators().GetShieldsOnline());
    EXPECT_EQ(indicators().HpShield(), 0);
    EXPECT_EQ(die(0).GetState(), State::Distracted);
    // The nebula wears itself out; the shields come back online, empty.
    enemy(0).Damage(3);
    // Covers the 0.2 s until the nebula is removed, since the shields return only with its
    // removal.
    Tick(0.25f);
    EXPECT_TRUE(indicators().GetShieldsOnline());
    EXPECT_EQ(indicators().HpShield(), 0);
}

// The delay of the appear effects belongs to the rules, not to the display, so it must be the same
// as with animations; only the removal of a threat becomes quicker.
TEST_F(ThreatAreaTest, AppearEffectsKeepTheirTimeWithAnimationsOff) {
    // Switched off before the game starts, so the start and the placement already run without
    // animations.
    settings().SetValue(GameSettings::Setting::AnimationsActive, false);
    StartGame(Difficulty::Easy, std::vector<std::string>{});
    area->PlaceOnBoardForTesting(Make({"EnemyShipNebulaData", kIdle}));
    Tick(0.33f);
    EXPECT_TRUE(indicators().GetShieldsOnline());
    Tick(0.05f);
    EXPECT_FALSE(indicators().GetShieldsOnline());
    // A destroyed threat leaves at the next frame instead of after 0.2 s.
    enemy(1).Damage(1);
    // Even without animations the removal is not part of the Damage call: the card leaves in the
    // following frame, so code that still holds it within this frame can go on.
    EXPECT_EQ(area->BoardSize(), 2u);
    engine().Tick(kStep);
    EXPECT_EQ(area->BoardSize(), 1u);
}

TEST_F(ThreatAreaTest, TheCardShowsItsThreat) {
    StartWithBoard({"EnemyDistractedData", "EnemyShipBomberData:tid.enemy.bomber:3:1:3,4",
                    "EnemyPandemicData"});
    // The reference stays valid for the whole test because the bomber drops from 3 to 1 hit points
    // and never leaves the board.
    Enemy& card = *enemy(1).GetView();
    // The title shows the translated name, while the button's node is found by the key.
    EXPECT_EQ(card.GetViews().title->graphic->text, "Bomber");
    EXPECT_EQ(card.HealthNode()->graphic->text, "3");
    EXPECT_FALSE(card.GetViews().effectPermanent->ActiveSelf());
    EXPECT_TRUE(card.GetViews().effectPerTurn->ActiveSelf());
    EXPECT_EQ(card.GetViews().type->Name(), "TypeThreatExternal");
    // A marker exists only for a face that activates the threat; asking for another gives null
    // instead of a marker that is hidden.
    ASSERT_NE(card.FaceMarker(3), nullptr);
    ASSERT_NE(card.FaceMarker(4), nullptr);
    EXPECT_EQ(card.FaceMarker(5), nullptr);
    card.HighlightFace(5);  // a face the card does not show: nothing happens
    EXPECT_FALSE(card.FaceMarker(3)->IsHighlighted());
    // Distracted: faces 4 then 3, two Medical requirement images.
    Enemy& distracted = *enemy(0).GetView();
    const auto& markers = distracted.GetViews().dieFaces->Children();
    ASSERT_EQ(markers.size(), 2u);
    // Markers keep the order of the threat's face list, which is not sorted: 4 comes before 3, so
    // it is the first child.
    EXPECT_EQ(distracted.FaceMarker(4)->GetNode().SiblingIndex(), 0u);
    EXPECT_EQ(distracted.GetViews().awayMission->Children().size(), 2u);
    EXPECT_EQ(distracted.GetViews().type->Name(), "TypeThreatInternal");
    // Pandemic: Science, separator, Medical.
    const auto& pandemic = enemy(2).GetView()->GetViews().awayMission->Children();
    ASSERT_EQ(pandemic.size(), 3u);
    EXPECT_EQ(pandemic[0]->graphic->image, "DieFaces/Science");
    EXPECT_EQ(pandemic[1]->graphic->image, "Card/missionSeparator");
    EXPECT_EQ(pandemic[2]->graphic->image, "DieFaces/Medical");
    EXPECT_NE(Find("EnemyEffects"), nullptr);
    EXPECT_NE(Find("MissionRequirements"), nullptr);

    // Two quick hit-point changes: the card ends on the last value.
    enemy(1).Damage(1);
    enemy(1).Damage(1);
    Tick(0.3f);
    // The node is asked for again after the changes, because a change may replace it and an
    // earlier pointer could be out of date.
    EXPECT_EQ(card.HealthNode()->graphic->text, "1");
    // Counts the living hit-point nodes beside the current one. Two overlapping changes must not
    // leave a second number on the card; nodes already destroyed may still be in the list and are
    // skipped.
    int healthNodes = 0;
    for (const auto& child : card.HealthNode()->Parent()->Children()) {
        if (child->Name() == "Health" && !child->IsDestroyed()) ++healthNodes;
    }
    EXPECT_EQ(healthNodes, 1);

    // A covered requirement dims, and its undo brings it back.
    SetDie(3, Face::Medical, State::None);
    Node* medical = enemy(0).GetView()->GetViews().awayMission->Children()[0].get();
    enemy(0).AssignToMission(die(3));
    // A covered requirement is drawn with alpha 120 of 255, about 0.47, and stays in place, so the
    // undo only has to restore the alpha to 1.
    EXPECT_NEAR(medical->graphic->color.a, 120.0f / 255.0f, 1e-4);
    enemy(0).UndoAssignToMission(die(3));
    EXPECT_FLOAT_EQ(medical->graphic->color.a, 1.0f);

    // The stasis marker fades in and settles.
    EXPECT_TRUE(enemy(1).StasisBeam());
    EXPECT_TRUE(card.GetViews().stasis->ActiveSelf());
    // The undo comes in the same frame as the beam, before the marker has had time to fade in, and
    // it must still end hidden.
    enemy(1).UndoStasisBeam();
    Tick(0.25f);
    EXPECT_FALSE(card.GetViews().stasis->ActiveSelf());
}

// Beams and undos quicker than the marker's fade: the marker always ends as the threat is,
// fully shown in stasis and hidden out of it.
TEST_F(ThreatAreaTest, TheStasisMarkerEndsAsTheThreatIs) {
    // The step "settle" waits without acting, so that the fade ends first. The sequences end both
    // in and out of stasis and mix interrupted fades with completed ones.
    const std::vector<std::string> sequences[] = {
        {"beam", "undo", "beam"},
        {"beam", "undo"},
        {"beam", "undo", "beam", "undo", "beam"},
        {"beam", "settle", "undo", "beam", "undo"},
        {"beam", "settle", "undo", "beam"},
    };
    StartWithBoard({"EnemyShipData:tid.enemy.raiders:3:1:1"});
    EnemyData& threat = enemy(0);
    Node& marker = *threat.GetView()->GetViews().stasis;
    // Without animations the marker changes on another path, so every sequence runs in both modes
    // against the same expectations.
    for (bool animations : {true, false}) {
        settings().SetValue(GameSettings::Setting::AnimationsActive, animations);
        for (const std::vector<std::string>& steps : sequences) {
            std::string trace = animations ? "" : "animations off: ";
            for (const std::string& step : steps) {
                trace += step + " ";
                if (step == "beam") threat.StasisBeam();
                if (step == "undo") threat.UndoStasisBeam();
                // A beam or an undo gets only 0.05 s, so the next step interrupts its fade;
                // "settle" gets 0.5 s, enough for it to finish.
                Tick(step == "settle" ? 0.5f : 0.05f);
            }
            SCOPED_TRACE(trace);
            Tick(0.5f);
            EXPECT_EQ(marker.ActiveSelf(), threat.IsInStasis());
            // Size and opacity matter only while the marker is shown; a hidden one may keep
            // whatever values its fade ended with.
            if (threat.IsInStasis()) {
                EXPECT_FLOAT_EQ(marker.opacity, 1.0f);
                EXPECT_FLOAT_EQ(marker.scale.x, 1.0f);
            }
            // Brings the threat back to its starting state for the next sequence. After sequences
            // that end with an undo this is a second undo, which must change nothing.
            threat.UndoStasisBeam();
            Tick(0.5f);
            // An ASSERT, because a marker left showing would falsify each sequence that follows.
            ASSERT_FALSE(marker.ActiveSelf());
        }
    }
}

TEST_F(ThreatAreaTest, ATapOnACardGoesToTheInteractionState) {
    StartWithBoard({"EnemyShipData:tid.enemy.drone:1:1:2"});
    Tap("InteractButton");
    // Cards could be untappable simply because the game is still busy, so the test waits until the
    // player may assign dice before it checks them.
    ASSERT_TRUE(RunUntil(
        [&] { return controller->Phase() == GameController::PhaseState::PlayerAssign; }, 5));
    EXPECT_FALSE(CanTap("tid.enemy.drone")) << "cards are tappable only while targeting";
    enemy(0).GetView()->SetInteractable(true);
    EXPECT_TRUE(CanTap("tid.enemy.drone"));
}

// Hands a saved board straight to the area, then saves it again: the records written at the end
// must equal the ones put in.
TEST_F(ThreatAreaTest, ARestoredBoardIsPlacedAgainWithoutItsAppearEffects) {
    StartGame(Difficulty::Easy, std::vector<std::string>{});
    SetDie(4, Face::Commander, State::Mission);
    ThreatArea::SavedThreats saved;
    // The vector returned by Make lives until the loop ends, so the threats may be read here and
    // disappear afterwards; only their records are kept.
    for (auto& e : Make({"EnemyShipNebulaData", "EnemyShipHijackersData"})) {
        saved.enemiesActive.push_back(e->GenerateSerializedEnemy());
    }
    // A record names its dice by node name, not by index, and on restoring the die is looked up by
    // that name.
    saved.enemiesActive[1].MissionAssignedDice = {die(4).GetNode().Name()};
    // A value below the nebula's full 3 hit points, so a restore that reset the health would show
    // up in the comparison of the records.
    saved.enemiesActive[0].HealthCurrent = 2;
    for (auto& e : Make({"EnemyPandemicData", kIdle, kIdle})) {
        saved.enemiesPending.push_back(e->GenerateSerializedEnemy());
    }
    saved.roundNumber = 5;
    saved.totalEnemies = 20;
    saved.suddenDeath = true;
    area->KickstartRestored(*controller, saved);
    EXPECT_EQ(Text("RoundCounter"), "Round 5");
    // Read before any card has been placed again, so it counts the saved board and deck together,
    // 2 + 3 = 5, over the saved total of 20.
    EXPECT_EQ(Text("ThreatCounter"), "Threats 5/20");
    Tick(4.0f);
    EXPECT_EQ(BoardClasses(),
              (std::vector<std::string>{"EnemyShipNebulaData", "EnemyShipHijackersData"}));
    EXPECT_TRUE(indicators().GetShieldsOnline()) << "the nebula's appear effect does not repeat";
    // The two saved board cards have left the deck again, and the three pending ones have not been
    // touched.
    EXPECT_EQ(area->DeckSize(), 3u);
    EXPECT_TRUE(area->SuddenDeath());
    EXPECT_TRUE(enemy(1).IsAssignedToMission(die(4)));
    Node* commander = enemy(1).GetView()->GetViews().awayMission->Children()[0].get();
    EXPECT_NEAR(commander->graphic->color.a, 120.0f / 255.0f, 1e-4) << "drawn already covered";
    EXPECT_EQ(area->SerializeActiveEnemies(), saved.enemiesActive);
    EXPECT_EQ(area->SerializePendingEnemies(), saved.enemiesPending);
}

namespace {
// A saved game handed to the controller at scene start.
class FixedSave : public ISavedGameStore {
public:
    // Returns a copy whatever the check would say, so a test decides alone what is resumed. With
    // no save set the result is empty.
    std::optional<SerializedGame> LoadSavedData(const ResumeCheck&) override { return save; }
    // Writes are dropped, so the progress of the running game cannot replace the save that was
    // prepared.
    void SerializeGameState(const SerializedGame&) override {}
    std::optional<SerializedGame> save;
};

class RestoredGameTest : public ThreatGame {
protected:
    // The services hold a plain pointer to the store, which is a member of this fixture. Clearing
    // it here keeps the pointer from outliving the store.
    void TearDown() override { services().savedGameStore = nullptr; }
    FixedSave store;
};

// Builds one threat from its short description and keeps only its record. The threat itself is
// gone when the function returns.
EnemyData::SerializedEnemy Record(const std::string& spec) {
    return ThreatGame::Make({spec}).at(0)->GenerateSerializedEnemy();
}
}  // namespace

TEST_F(RestoredGameTest, TheSavedBoardComesBackInOrderWithoutItsAppearEffects) {
    SerializedGame save;
    save.RoundNumber = 4;
    save.TotalEnemies = 12;
    save.SuddenDeath = true;
    for (int i = 0; i < 6; ++i) save.ShipDice.emplace_back(Face::None, State::None);
    // The die that Distracted took before the game was saved. Were the effect to run again, it
    // would take the next free die, which is why die 1 is checked below.
    save.ShipDice[0] = {Face::None, State::Distracted};
    save.ShipDice[4] = {Face::Commander, State::Mission};
    save.EnemiesActive = {Record("EnemyDistractedData"), Record("EnemyShipHijackersData")};
    // Node names count from 01 while the test's indices count from 0, so this is die(4), the one
    // set to Mission above.
    save.EnemiesActive[1].MissionAssignedDice = {"ShipDie05"};
    save.EnemiesActive[1].HealthCurrent = 3;
    save.EnemiesPending = {Record("EnemyPandemicData"), Record(kIdle)};
    store.save = save;
    // The store must be in place before StartGame, as the save is read while the scene starts.
    services().savedGameStore = &store;
    StartGame(GameSettings::Difficulty::Easy, std::nullopt);
    EXPECT_EQ(Text("RoundCounter"), "Round 4");
    ASSERT_TRUE(RunUntil([&] { return InteractButtonShown(); }, 6.0f));
    EXPECT_EQ(BoardClasses(),
              (std::vector<std::string>{"EnemyDistractedData", "EnemyShipHijackersData"}));
    EXPECT_EQ(die(1).GetState(), State::None) << "the distraction does not take a second die";
    EXPECT_EQ(area->Round(), 4);
    EXPECT_EQ(area->TotalEnemies(), 12);
    EXPECT_TRUE(area->SuddenDeath());
    EXPECT_EQ(area->SerializeActiveEnemies(), save.EnemiesActive);
    EXPECT_EQ(area->SerializePendingEnemies(), save.EnemiesPending);
    EXPECT_TRUE(enemy(1).IsAssignedToMission(die(4)));
}

// Don't Panic and Friendly Fire saved while still on the board (drawn by three scanners just
// before the turn ended): their event is over, so they leave at once, without sending the
// crew rolled meanwhile to the infirmary and without counting as defeated threats.
TEST_F(RestoredGameTest, SelfRemovingEventsSavedOnTheBoardLeaveWithoutActingAgain) {
    SerializedGame save;
    save.RoundNumber = 3;
    save.TotalEnemies = 10;
    for (int i = 0; i < 6; ++i) save.ShipDice.emplace_back(Face::None, State::None);
    save.EnemiesActive = {Record("EnemyFriendlyFireData"), Record("EnemyDontPanicData"),
                          Record(kIdle)};
    save.EnemiesPending = {Record(kIdle), Record(kIdle)};
    store.save = save;
    services().savedGameStore = &store;
    StartGame(GameSettings::Difficulty::Easy, std::nullopt);
    // Waits until the button can be tapped, not just until it is shown, because a tap that came
    // too early would be lost.
    ASSERT_TRUE(RunUntil([&] { return CanTap("InteractButton"); }, 6.0f));
    // Fixes the coming roll to six Tactical faces, so a die found in the infirmary could only have
    // been sent there by one of the restored events.
    engine().Root()->GetBehaviourInChildren<TutorialManager>()->QueueShipFaces(
        std::vector<Face>(6, Face::Tactical));
    Tap("InteractButton");
    Tick(3.0f);
    EXPECT_EQ(BoardClasses(), std::vector<std::string>{"EnemyShipData"});
    for (size_t i = 0; i < 6; ++i) EXPECT_NE(die(i).GetState(), State::Infirmary) << i;
    EXPECT_EQ(area->ThreatsDefeated(), 0);
    // Both pending cards are still there: the two events left the board without new threats being
    // drawn in their place.
    EXPECT_EQ(area->DeckSize(), 2u);
}

TEST_F(RestoredGameTest, AnUnknownThreatClassDealsAFreshDeck) {
    SerializedGame save;
    save.RoundNumber = 3;
    save.Difficulty = GameSettings::Difficulty::Hard;
    save.EnemiesActive = {Record(kIdle)};
    // No threat class has this name, so the saved board cannot be rebuilt and the area has to fall
    // back to a new deck.
    save.EnemiesActive[0].ClassName = "EnemyPirateData";
    store.save = save;
    services().savedGameStore = &store;
    StartGame(GameSettings::Difficulty::Hard, std::nullopt);
    EXPECT_EQ(area->TotalEnemies(), 36);
    ASSERT_TRUE(RunUntil([&] { return InteractButtonShown(); }, 15.0f));
    // Some cards are on the board by now, so only the sum is fixed: all 36 cards of the Hard deck
    // are in one place or the other.
    EXPECT_EQ(area->BoardSize() + area->DeckSize(), 36u);
    // Only the threats are dealt anew; the round number still comes from the save.
    EXPECT_EQ(area->Round(), 3);
}
