#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/DiceArea.h"
#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/InteractButton.h"
#include "game/ShipArea.h"
#include "game/ShipDie.h"
#include "game/ZelvoCombatData.h"
#include "game/actions/UndoManager.h"
#include "game/popups/DieAction.h"
#include "game/popups/DieActionSelector.h"
#include "game/popups/DieFaceSelector.h"
#include "game/popups/SelectionPrompt.h"
#include "game/states/IGameInteractionState.h"
#include "persistence/GameStats.h"
#include "services/SceneNames.h"
#include "services/Services.h"
#include "support/GameHarness.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"
#include "threats/ThreatFixtures.h"
#include "tutorial/TutorialManager.h"
#include "ui/PopupController.h"

// The phone game scene with exactly the threats a test puts on the board (a host combat
// that starts with none, so the deck's first cards stay in the deck) and crew faces the test
// decides. The deck holds plain ships that never activate, so ending a turn changes nothing
// on its own.
class ActionsHarness : public GameHarness {
protected:
    using Threats = std::vector<std::unique_ptr<EnemyData>>;

    // A threat from its fixture description, CLASS[:NAME:HEALTH:DAMAGE:FACES].
    static std::unique_ptr<EnemyData> Make(const std::string& description) {
        std::string error;
        std::unique_ptr<EnemyData> enemy = ThreatFixtures::Parse(description, error);
        EXPECT_NE(enemy, nullptr) << error;
        return enemy;
    }
    static std::unique_ptr<EnemyData> MakeShip(const std::string& name, int health) {
        return Make("EnemyShipData:" + name + ":" + std::to_string(health) + ":1:-");
    }
    static Threats List(std::vector<std::string> descriptions) {
        Threats out;
        for (const std::string& d : descriptions) out.push_back(Make(d));
        return out;
    }

    // Loads the game with `board` on the board and runs until the roll button is up.
    void StartGame(Threats board) {
        LoadScene(SceneNames::kGamePhone);
        Controller().SetZelvoCombatData(&_combat);
        Threats deck;
        for (int i = 0; i < 6; ++i) deck.push_back(MakeShip("tid.enemy.corsair", 3));
        ThreatsArea().SetDeckForTesting(std::move(deck));
        ThreatsArea().PlaceOnBoardForTesting(std::move(board));
        ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 10.0f));
        Tick(1.0f);  // the cards finish appearing
        TakeSounds();
    }

    // Rolls with these faces for the free dice (in row order) and waits for the assignment.
    void RollWith(const std::vector<ShipDie::Face>& faces) {
        engine().Root()->GetBehaviourInChildren<TutorialManager>()->QueueShipFaces(faces);
        Tap("InteractButton");
        ASSERT_TRUE(RunUntil([this] {
            return Controller().Phase() == GameController::PhaseState::PlayerAssign ||
                   Controller().IsGameEnded();
        }));
        Tick(0.3f);
        TakeSounds();
    }

    // Sets a die the way a restored game does: face, then state.
    void SetDie(int number, ShipDie::Face face, ShipDie::State state) {
        Die(number).SetFace(face);
        Die(number).SetState(state);
        Controller().UpdateInteractButton();
    }

    GameController& Controller() {
        auto* c = engine().Root()->GetBehaviourInChildren<GameController>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    ThreatArea& ThreatsArea() { return *engine().Root()->GetBehaviourInChildren<ThreatArea>(); }
    EnemyData& Threat(size_t index) { return *ThreatsArea().Enemies().at(index); }
    ShipDie& Die(int number) {
        return *Controller().diceArea()->dice.at(static_cast<size_t>(number - 1));
    }
    static std::string DieName(int number) { return "ShipDie0" + std::to_string(number); }
    Indicators& Bars() { return *Controller().shipArea()->GetIndicators(); }
    ShipArea& Ship() { return *Controller().shipArea(); }
    GameStats& Stats() { return Controller().GetGameStats(); }
    UndoManager& Undo() { return Controller().GetUndoManager(); }
    std::string StateName() {
        IGameInteractionState* state = Controller().GetInteractionState();
        return state ? state->Name() : std::string();
    }
    std::vector<std::string> OpenPopups() {
        return Controller().GetPopupController()->OpenPopupNames();
    }
    DieActionSelector* Selector() {
        return dynamic_cast<DieActionSelector*>(Controller().GetPopupController()->TopPopup());
    }
    SelectionPrompt* Prompt() { return Controller().CurrentSelectionPrompt(); }
    std::vector<std::string> TakeSounds() { return device->audio.TakePlayedNames(); }

    // Taps a die and waits for its action popup.
    void OpenActions(int number) {
        Tap(DieName(number));
        Tick(0.3f);
    }
    // Taps row `row` (from 1) of the open die action popup and lets its close run.
    void Choose(int row) {
        Tap("DieActionSelector0" + std::to_string(row));
        Tick(0.3f);
    }

    // Everything an action may change and its undo must give back.
    struct Snapshot {
        std::vector<std::pair<ShipDie::Face, ShipDie::State>> dice;
        int32_t hull = 0;
        int32_t shield = 0;
        bool shieldsOnline = true;
        std::vector<EnemyData::SerializedEnemy> threats;
        std::vector<bool> stasis;
        GameStats stats;
        std::vector<int32_t> sections;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
        friend void PrintTo(const Snapshot& s, std::ostream* os) {
            *os << "dice";
            for (auto& [face, state] : s.dice) {
                *os << " " << ShipDie::FaceName(face) << "/" << ShipDie::StateName(state);
            }
            *os << "; hull " << s.hull << " shield " << s.shield
                << (s.shieldsOnline ? "" : " offline") << "; threats";
            for (size_t i = 0; i < s.threats.size(); ++i) {
                const auto& t = s.threats[i];
                *os << " " << t.ThreatName << " " << t.HealthCurrent << "/" << t.HealthMax
                    << (s.stasis[i] ? " stasis" : "") << " [";
                for (const auto& d : t.MissionAssignedDice) *os << d << " ";
                *os << "]";
            }
            const GameStats& g = s.stats;
            *os << "; stats " << g.ShieldRecharges << " " << g.DieChanges << " " << g.HullRepaired
                << " " << g.DamageTaken << " " << g.RoundHullRepaired << " " << g.RoundDamageDealt
                << " " << g.RoundDiceReturned << " " << g.RoundDamageTaken << "; sections";
            for (int32_t n : s.sections) *os << " " << n;
        }
    };
    Snapshot Take() {
        Snapshot s;
        for (ShipDie* die : Controller().diceArea()->dice) {
            s.dice.emplace_back(die->GetFace(), die->GetState());
        }
        s.hull = Bars().HpHull();
        s.shield = Bars().HpShield();
        s.shieldsOnline = Bars().GetShieldsOnline();
        for (const auto& enemy : ThreatsArea().Enemies()) {
            s.threats.push_back(enemy->GenerateSerializedEnemy());
            s.stasis.push_back(enemy->IsInStasis());
        }
        s.stats = Stats();
        s.stats.GameDuration = 0;  // time runs on by itself
        for (ShipDie::Face face :
             {ShipDie::Face::Commander, ShipDie::Face::Engineering, ShipDie::Face::Medical,
              ShipDie::Face::Science, ShipDie::Face::Tactical}) {
            s.sections.push_back(Ship().GetAmount(face));
        }
        return s;
    }

    ZelvoCombatData _combat;
};

using Face = ShipDie::Face;
using State = ShipDie::State;
