#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/DiceArea.h"
#include "game/Die6Face.h"
#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/InteractButton.h"
#include "game/ShipArea.h"
#include "game/ShipDie.h"
#include "game/ZelvoCombatData.h"
#include "persistence/SerializationManager.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/SceneNames.h"
#include "support/GameHarness.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"
#include "threats/ThreatFixtures.h"

// The phone game scene with its threat area, set up the way the fixture commands do it: a
// deck and a board given as threat descriptions ("EnemyShipData:tid.enemy.drone:1:1:2,4"),
// and helpers to run an enemy phase with chosen threat-die results.
class ThreatGame : public GameHarness {
public:
    // A threat that is drawn at the start of an enemy phase and does nothing.
    static constexpr const char* kIdle = "EnemyShipData:tid.enemy.drone:1:0:-";

    // Loads the game at `difficulty`; `deck`, when given, replaces the shuffled deck before
    // the scene starts. Runs the first frame (the controller sets the game up).
    void StartGame(GameSettings::Difficulty difficulty = GameSettings::Difficulty::Easy,
                   std::optional<std::vector<std::string>> deck = std::vector<std::string>{},
                   const ZelvoCombatData* combat = nullptr) {
        settings().SetDifficulty(difficulty);
        // A new game each time: an earlier start in the same test may have left a save.
        SerializationManager::RemoveSaveData(device->platform);
        LoadScene(SceneNames::kGamePhone);
        Node* root = engine().Root();
        area = root->GetBehaviourInChildren<ThreatArea>();
        controller = root->GetBehaviourInChildren<GameController>();
        ASSERT_NE(area, nullptr);
        ASSERT_NE(controller, nullptr);
        if (combat) controller->SetZelvoCombatData(combat);
        if (deck) area->SetDeckForTesting(Make(*deck));
        engine().Tick(kStep);
        ASSERT_TRUE(controller->IsSetUp());
    }

    // A game with an empty deck, these threats on the board (placed at once) and, once they
    // have appeared, `deck` as the deck.
    void StartWithBoard(const std::vector<std::string>& board,
                        const std::vector<std::string>& deck = {kIdle}) {
        StartGame(GameSettings::Difficulty::Easy, std::vector<std::string>{});
        area->PlaceOnBoardForTesting(Make(board));
        Tick(0.5f);
        area->SetDeckForTesting(Make(deck));
    }

    static std::vector<std::unique_ptr<EnemyData>> Make(const std::vector<std::string>& specs) {
        std::vector<std::unique_ptr<EnemyData>> out;
        for (const std::string& spec : specs) {
            std::string error;
            std::unique_ptr<EnemyData> enemy = ThreatFixtures::Parse(spec, error);
            EXPECT_NE(enemy, nullptr) << error;
            if (enemy) out.push_back(std::move(enemy));
        }
        return out;
    }

    // Ends the turn and runs the enemy phase to its end with these threat-die results;
    // returns its length in seconds.
    double RunEnemyPhase(const std::vector<int32_t>& faces = {}) {
        if (!faces.empty()) area->QueueThreatDieResults(faces);
        double start = engine().FrameTime();
        controller->DiscardDice();
        EXPECT_TRUE(RunUntil([this] { return !area->IsEnemyPhaseRunning(); }, 60.0f));
        return engine().FrameTime() - start;
    }

    Indicators& indicators() { return *controller->shipArea()->GetIndicators(); }
    ShipDie& die(size_t index) { return *controller->diceArea()->dice.at(index); }
    void SetDie(size_t index, ShipDie::Face face, ShipDie::State state) {
        die(index).SetFace(face);
        die(index).SetState(state);
    }
    EnemyData& enemy(size_t index) { return *area->Enemies().at(index); }
    std::vector<std::string> BoardClasses() const {
        std::vector<std::string> out;
        for (const auto& e : area->Enemies()) out.push_back(e->ClassName());
        return out;
    }
    bool InteractButtonShown() {
        InteractButton* button = controller->diceArea()->GetInteractButton();
        return button && button->GetNode().ActiveInHierarchy();
    }
    std::string Text(const char* name) {
        Node* node = Find(name);
        return node && node->graphic ? node->graphic->text : std::string("<missing>");
    }

    ThreatArea* area = nullptr;
    GameController* controller = nullptr;
};
