#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/DiceArea.h"
#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/InteractButton.h"
#include "game/ShipArea.h"
#include "game/ShipDie.h"
#include "game/states/IGameInteractionState.h"
#include "persistence/GameStats.h"
#include "services/SceneNames.h"
#include "services/Services.h"
#include "support/GameHarness.h"
#include "threats/ThreatArea.h"
#include "threats/external/EnemyShipData.h"
#include "tutorial/TutorialManager.h"

// The phone game scene with a deck of plain ships that never activate, so that a test decides
// every crew face (QueueFaces) and nothing else moves on its own.
class GameSceneHarness : public GameHarness {
protected:
    // Loads the game scene with `deck` ships in the deck (the first two are placed at the
    // start) and runs until the roll button is up.
    void StartGame(int deck = 8) {
        LoadScene(SceneNames::kGamePhone);
        std::vector<std::unique_ptr<EnemyData>> ships;
        for (int i = 0; i < deck; ++i) ships.push_back(MakeShip(2));
        Threats().SetDeckForTesting(std::move(ships));
        ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));
    }

    static std::unique_ptr<EnemyData> MakeShip(int health) {
        return std::make_unique<EnemyShipData>("tid.enemy.drone", health, 1,
                                               std::vector<int32_t>{});
    }

    GameController& Controller() {
        auto* c = engine().Root()->GetBehaviourInChildren<GameController>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    ThreatArea& Threats() { return *engine().Root()->GetBehaviourInChildren<ThreatArea>(); }
    DiceArea& Dice() { return *Controller().diceArea(); }
    ShipDie& Die(int number) { return *Dice().dice[static_cast<size_t>(number - 1)]; }
    Indicators& ShipBars() { return *Controller().shipArea()->GetIndicators(); }
    GameStats& Stats() { return Controller().GetGameStats(); }
    InteractButton& Interact() { return *Dice().GetInteractButton(); }

    void QueueFaces(const std::vector<ShipDie::Face>& faces) {
        engine().Root()->GetBehaviourInChildren<TutorialManager>()->QueueShipFaces(faces);
    }
    // Sets a die the way a restored game does: face, then state.
    void SetDie(int number, ShipDie::Face face, ShipDie::State state) {
        Die(number).SetFace(face);
        Die(number).SetState(state);
    }
    // Rolls with these faces for the free dice (in row order) and waits for the assignment.
    void RollWith(const std::vector<ShipDie::Face>& faces) {
        QueueFaces(faces);
        Tap("InteractButton");
        ASSERT_TRUE(RunUntil([this] {
            return Controller().Phase() == GameController::PhaseState::PlayerAssign ||
                   Controller().IsGameEnded();
        }));
    }
    // Seconds from the tap's frame (included) until `condition` first holds; -1 if never.
    float SecondsUntil(const std::function<bool()>& condition, float timeout = 5.0f) {
        float elapsed = kStep;  // the tap's own frame already counts
        while (!condition()) {
            if (elapsed > timeout) return -1.0f;
            engine().Tick(kStep);
            elapsed += kStep;
        }
        return elapsed;
    }
    std::vector<std::string> TakeSounds() { return device->audio.TakePlayedNames(); }
};
