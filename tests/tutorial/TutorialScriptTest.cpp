#include <map>
#include <string>
#include <vector>

#include "persistence/SerializationManager.h"
#include "platform/Node.h"
#include "scenes/StateDump.h"
#include "threats/EnemyData.h"
#include "threats/external/EnemyShipData.h"
#include "tutorial/TutorialHarness.h"
#include "tutorial/TutorialScript.h"
#include "ui/PopupController.h"

namespace {

using Face = ShipDie::Face;
using Event = TutorialGates::Event;

std::vector<Face> FacesOf(DiceArea& dice) {
    std::vector<Face> faces;
    for (ShipDie* die : dice.dice) faces.push_back(die->GetFace());
    return faces;
}

std::vector<std::string> BoardOf(ThreatArea& threats) {
    std::vector<std::string> names;
    for (const auto& enemy : threats.Enemies()) names.push_back(enemy->GetName());
    return names;
}

class TutorialScriptTest : public TutorialHarness {
protected:
    bool HasSave() { return device->dataFolder.Exists(SerializationManager::kFileName); }

    // Where the four rounds stand once the script is over.
    void ExpectTheEndOfTheScript() {
        EXPECT_EQ(Step(), 0);
        EXPECT_FALSE(Tutorial().IsTutorialInProgress());
        EXPECT_EQ(Threats().Round(), 4);
        EXPECT_EQ(BoardOf(Threats()),
                  (std::vector<std::string>{"tid.enemy.flagship", "tid.enemy.bomber",
                                            "tid.enemy.timewarp", "tid.enemy.corsair"}));
        EXPECT_EQ(Threats().DeckSize(), 0u);
        EXPECT_EQ(ShipBars().HpHull(), 8) << "repaired by 1, then 2";
        EXPECT_EQ(ShipBars().HpShield(), 4);
        EXPECT_EQ(FacesOf(Dice()),
                  (std::vector<Face>{Face::Engineering, Face::Scanner, Face::Commander,
                                     Face::Tactical, Face::Engineering, Face::Tactical}));
        EXPECT_EQ(Tutorial().PendingShipFaces(), 0u) << "all 20 fixed faces dealt";
        EXPECT_EQ(Tutorial().PendingThreatFaces(), 0u) << "6, 4 and 5 dealt";
        EXPECT_FALSE(HasSave());
        // Every gate is open again: the game goes on as an ordinary one.
        for (const char* name : {"InteractButton", "PauseButton", "ShipDie04", "PopupBackground",
                                 "tid.enemy.corsair"}) {
            EXPECT_TRUE(Tutorial().IsButtonAllowed(name)) << name;
        }
        EXPECT_TRUE(Tutorial().IsEventAllowed(Event::FinishEnemyPhase));
        EXPECT_TRUE(CanTap("ShipDie04"));
    }
};

TEST_F(TutorialScriptTest, TheScriptItsFacesAndItsDeckAreTheTutorialsOwn) {
    EXPECT_EQ(TutorialScript::Steps().size(), 168u);
    EXPECT_EQ(TutorialScript::ShipFaces().size(), 20u);
    EXPECT_EQ(TutorialScript::ThreatFaces(), (std::vector<int32_t>{6, 4, 5}));
    std::vector<std::unique_ptr<EnemyData>> deck = TutorialManager::GetEnemies();
    ASSERT_EQ(deck.size(), 6u);
    struct Ship {
        size_t order;
        const char* name;
        int32_t health;
        int32_t damage;
        std::vector<int32_t> faces;
    };
    for (const Ship& ship :
         {Ship{0, "tid.enemy.flagship", 4, 3, {4, 5, 6}}, Ship{3, "tid.enemy.bomber", 2, 1, {3, 4}},
          Ship{5, "tid.enemy.corsair", 2, 2, {1, 2, 3}}}) {
        SCOPED_TRACE(ship.name);
        auto* data = dynamic_cast<EnemyShipData*>(deck[ship.order].get());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetName(), ship.name);
        EXPECT_EQ(data->HealthMax(), ship.health);
        EXPECT_EQ(data->DamagePerActivation(), ship.damage);
        EXPECT_EQ(data->ActivationFaces(), ship.faces);
    }
    EXPECT_EQ(deck[1]->GetName(), "tid.enemy.robotuprising");
    EXPECT_EQ(deck[2]->GetName(), "tid.enemy.cosmicexistentialism");
    EXPECT_EQ(deck[4]->GetName(), "tid.enemy.timewarp");

    StartTutorial();
    ASSERT_TRUE(RunUntil([&] { return Threats().BoardSize() == 2; }, 5.0f));
    EXPECT_EQ(BoardOf(Threats()),
              (std::vector<std::string>{"tid.enemy.flagship", "tid.enemy.robotuprising"}));
    EXPECT_EQ(Threats().DeckSize(), 4u);
    EXPECT_TRUE(Tutorial().IsTutorialInProgress());
}

// The script plays itself at any frame rate: each step waits for what it needs, never for a
// race between its delay and the game's own timing.
class TutorialDebugRunTest : public TutorialScriptTest,
                             public ::testing::WithParamInterface<float> {};

TEST_P(TutorialDebugRunTest, DebugTutorialPlaysAllStepsDealingTheFixedFacesInOrder) {
    const float dt = GetParam();
    StartTutorial(true);
    // The crew as each round's first order finds it: the fixed faces in rolling order.
    const std::map<int, std::vector<Face>> rolls = {
        {18,
         {Face::Scanner, Face::Tactical, Face::Scanner, Face::Tactical, Face::Engineering,
          Face::Engineering}},
        {64, {Face::None, Face::None, Face::None, Face::Science, Face::Scanner, Face::Engineering}},
        {85,
         {Face::None, Face::Science, Face::Medical, Face::Science, Face::Scanner, Face::Medical}},
        {133,
         {Face::Engineering, Face::Scanner, Face::Commander, Face::Tactical, Face::Engineering,
          Face::Medical}},
    };
    std::map<int, std::vector<Face>> seen;
    int last = Step();
    ASSERT_EQ(last, 1);
    for (int frame = 0; frame < static_cast<int>(120.0f / dt) && Step() != 0; ++frame) {
        engine().Tick(dt);
        const int now = Step();
        ASSERT_TRUE(now == 0 || now >= last) << "steps run in order";
        for (const auto& [step, faces] : rolls) {
            if (last < step && (now >= step || now == 0)) seen[step] = FacesOf(Dice());
        }
        if (now == 129) {
            EXPECT_EQ(Tutorial().PendingShipFaces(), 6u) << "round 4 not rolled yet";
        }
        last = now;
    }
    ASSERT_EQ(Step(), 0) << "the script stopped at step " << last;
    EXPECT_EQ(seen, rolls);
    ExpectTheEndOfTheScript();
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, TutorialDebugRunTest,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST_F(TutorialScriptTest, APlayerWhoTapsWhatEachStepAsksCompletesItAsTheFlowWaitsForTheMessages) {
    StartTutorial();
    // The first enemy turn: the threat die waits for the new threat's message, the
    // activation for its message, and the end of the turn for the damage message.
    ASSERT_NO_FATAL_FAILURE(PlayUntilStep(51));
    Tick(5.0f);
    EXPECT_EQ(Threats().ThreatDieRolls(), 0);
    ASSERT_NO_FATAL_FAILURE(PlayUntilStep(54));
    EXPECT_EQ(Threats().LastThreatDieResult(), 6);
    Tick(5.0f);
    EXPECT_EQ(ShipBars().HpShield(), 4) << "the Flagship waits for its message";
    ASSERT_NO_FATAL_FAILURE(PlayUntilStep(56));
    Tick(5.0f);
    EXPECT_EQ(ShipBars().HpShield(), 1);
    EXPECT_EQ(Controller().Phase(), GameController::PhaseState::Enemy) << "held until read";
    // The Scanner row is explained before its threat arrives.
    ASSERT_NO_FATAL_FAILURE(PlayUntilStep(61));
    Tick(5.0f);
    EXPECT_EQ(Threats().BoardSize(), 2u);
    ASSERT_NO_FATAL_FAILURE(PlayUntilStep(63));
    EXPECT_EQ(BoardOf(Threats()).back(), "tid.enemy.bomber");
    // Stasis: the activation waits for its message.
    ASSERT_NO_FATAL_FAILURE(PlayUntilStep(125));
    EXPECT_TRUE(Threats().Enemies().front()->IsInStasis());
    EXPECT_EQ(Threats().LastThreatDieResult(), 5);

    ASSERT_NO_FATAL_FAILURE(PlayUntilStep(0));
    ExpectTheEndOfTheScript();
}

// A tap on anything but what a step asks for does nothing: the tap-anywhere button covers
// the screen, and the gates turn the other buttons down.
class TutorialRefusedTapTest : public TutorialScriptTest {
protected:
    // A finger on the centre of the named object (or on `point`), whatever lies over it.
    void TapAtCentreOf(const std::string& name) {
        Node* node = Find(name);
        ASSERT_NE(node, nullptr) << name;
        TapAt(node->WorldRect().Center());
    }
    void TapAt(Vec2 point) {
        engine().QueueInput({InputEvent::Kind::PointerDown, point});
        engine().QueueInput({InputEvent::Kind::PointerUp, point});
        engine().Tick(kStep);
    }
    // What a refused tap must leave as it was.
    std::string Snapshot(bool withStep = true) {
        nlohmann::json dump = StateDump::Build(engine());
        nlohmann::json kept = {{"step", withStep ? Step() : -1},
                               {"phase", dump["phase"]},
                               {"interaction", dump["interaction"]},
                               {"popups", dump["popups"]},
                               {"dice", dump["dice"]},
                               {"threats", dump["threats"]},
                               {"hull", dump["hull"]},
                               {"shield", dump["shield"]}};
        for (auto& threat : kept["threats"]) threat.erase("rect");
        for (auto& threat : kept["threats"]) threat.erase("tappable");
        return kept.dump();
    }
};

TEST_F(TutorialRefusedTapTest, TapsOnAnythingButTheStepsTargetAreRefused) {
    struct Case {
        int step;
        const char* tapped;  // null: the popup's dimmed background; "<back>": the back key
        const char* why;
    };
    const std::vector<Case> cases = {
        {4, "PauseButton", "covered by the tap-anywhere button"},
        {9, "ShipDie01", "covered by the tap-anywhere button"},
        {12, "PauseButton", "only the roll button acts"},
        {12, "tid.enemy.flagship", "only the roll button acts"},
        {18, "ShipDie02", "only ShipDie05 acts"},
        {18, "InteractButton", "only ShipDie05 acts"},
        {22, "DieActionSelector03", "only the second row acts"},
        {22, nullptr, "the background does not close the popup"},
        {22, "<back>", "the back key is ignored"},
        {59, "PauseButton", "only the roll button acts"},
        {119, "tid.enemy.bomber", "only the Flagship takes the stasis beam"},
        {160, "Medical", "only the Tactical face is chosen"},
        {165, "InteractButton", "covered by the tap-anywhere button"},
    };
    StartTutorial();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("step ") + std::to_string(c.step) + ": " +
                     (c.tapped ? c.tapped : "background") + ", " + c.why);
        ASSERT_NO_FATAL_FAILURE(PlayUntilStep(c.step));
        // Let what the step waits on settle (a popup's rows, the dice after a roll).
        Tick(1.0f);
        ASSERT_EQ(Step(), c.step);
        // During a tap-anywhere step the tap moves the tutorial on, and only that.
        const bool anywhere =
            dynamic_cast<const TutorialStepTapAnywhere*>(Tutorial().CurrentStep());
        const std::string before = Snapshot(!anywhere);
        if (c.tapped && std::string(c.tapped) == "<back>") {
            Back();
        } else if (c.tapped) {
            ASSERT_NO_FATAL_FAILURE(TapAtCentreOf(c.tapped));
        } else {
            ASSERT_NO_FATAL_FAILURE(TapAt({4, 4}));
        }
        Tick(0.5f);
        EXPECT_EQ(Snapshot(!anywhere), before);
        if (anywhere) {
            EXPECT_EQ(Step(), c.step + 1);
        }
    }
}

}  // namespace
