/*
 * Turns the state of a running game into lines of text by comparing each frame with the one
 * before. Observe is the entry point: it hands the controller to one observer per subject (board,
 * threats, threat die, ship, dice), and each keeps its last values in members, tells the
 * differences through Say and stores the new values. ObserveBoard has to run first, because it
 * fills the table of names that the threat and threat die observers read. The phase is compared
 * last, so a frame's events come before the line that closes the turn.
 */
#include "autoplay/GameNarrator.h"

#include <fmt/format.h>

#include <algorithm>

#include "game/DiceArea.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"
#include "persistence/GameStats.h"
#include "platform/Engine.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"
#include "threats/external/EnemyShipData.h"

GameNarrator::GameNarrator(Engine& engine, Sink sink) : _engine(engine), _sink(std::move(sink)) {}

// Gives the translated name, with the current health added for ships only. The table of names
// holds the name without health, since health changes while the threat is on the board.
std::string GameNarrator::NameOf(const EnemyData& threat) const {
    std::string name = Services::Of(_engine).Localization().Translate(threat.GetName());
    if (auto* ship = dynamic_cast<const EnemyShipData*>(&threat)) {
        name += fmt::format(" ({}/{} hp)", ship->Health(), ship->HealthMax());
    }
    return name;
}

// Pads the round to two places so that the lines align: round 3 gives "[round  3] ".
std::string GameNarrator::Prefix(const GameController& controller) const {
    return fmt::format("[round {:>2}] ", controller.threatArea()->Round());
}

// Without a sink the line is dropped, so a narrator can run silently.
void GameNarrator::Say(const std::string& line) {
    if (_sink) _sink(line);
}

void GameNarrator::Observe(GameController& controller) {
    // Nothing is recorded until the game is set up, so the baselines below come from a real board.
    if (!controller.IsSetUp() || !controller.threatArea() || !controller.shipArea()) return;
    // The first usable frame sets the baselines, so damage, die states and threat die rolls from
    // before it are not told as news. The board has no baseline: threats already lying there are
    // told as drawn.
    if (!_started) {
        _started = true;
        _damageTaken = controller.GetGameStats().DamageTaken;
        for (ShipDie* die : controller.diceArea()->dice) _dieStates.push_back(die->GetState());
        _rolls = controller.threatArea()->ThreatDieRolls();
    }
    ObserveBoard(controller);
    ObserveThreats(controller);
    ObserveThreatDie(controller);
    ObserveShip(controller);
    ObserveDice(controller);

    GameController::PhaseState phase = controller.Phase();
    if (phase != _phase) {
        // The faces are told on the step from rolling to assigning. A die that cannot be assigned
        // gets its state in brackets after its face.
        if (phase == GameController::PhaseState::PlayerAssign &&
            _phase == GameController::PhaseState::PlayerRolling) {
            std::string faces;
            for (ShipDie* die : controller.diceArea()->dice) {
                if (!faces.empty()) faces += ", ";
                faces += ShipDie::FaceName(die->GetFace());
                if (!die->IsPendingAssign()) {
                    faces += std::string(" (") + ShipDie::StateName(die->GetState()) + ")";
                }
            }
            Say(Prefix(controller) + "roll: " + faces);
        } else if (phase == GameController::PhaseState::Enemy) {
            Say(Prefix(controller) + "end of turn; the threats act");
        }
        _phase = phase;
    }
}

void GameNarrator::ObserveBoard(GameController& controller) {
    const auto& enemies = controller.threatArea()->Enemies();
    std::vector<const EnemyData*> now;
    now.reserve(enemies.size());
    for (const auto& e : enemies) now.push_back(e.get());
    // A pointer that is no longer on the board may belong to a destroyed threat, so it is only
    // compared and used as a key, and the text comes from the stored name.
    for (const EnemyData* gone : _board) {
        if (std::find(now.begin(), now.end(), gone) == now.end()) {
            Say(Prefix(controller) + _names[gone] + " leaves the board");
            _names.erase(gone);
        }
    }
    for (const EnemyData* threat : now) {
        if (std::find(_board.begin(), _board.end(), threat) == _board.end()) {
            _names[threat] = Services::Of(_engine).Localization().Translate(threat->GetName());
            Say(Prefix(controller) + fmt::format("threat drawn: {} ({} left in the deck)",
                                                 NameOf(*threat),
                                                 controller.threatArea()->DeckSize()));
        }
    }
    _board = std::move(now);
}

// Compares health, stasis and mission dice with the last frame. A threat seen for the first time
// has nothing to be compared with and is only recorded. The map is built anew each frame, which
// drops the threats that have left.
void GameNarrator::ObserveThreats(GameController& controller) {
    std::map<const EnemyData*, ThreatSeen> seen;
    for (const auto& e : controller.threatArea()->Enemies()) {
        const EnemyData& threat = *e;
        const auto* ship = dynamic_cast<const EnemyShipData*>(&threat);
        ThreatSeen now{ship ? ship->Health() : 0, threat.IsInStasis(),
                       threat.AwayMission().AssignedDice().size()};
        auto before = _seen.find(&threat);
        if (before != _seen.end()) {
            const ThreatSeen& was = before->second;
            const std::string& name = _names[&threat];
            if (ship && now.health < was.health) {
                const int32_t hit = was.health - now.health;
                Say(Prefix(controller) +
                    (now.health <= 0 ? fmt::format("{} takes {} damage and is destroyed", name, hit)
                                     : fmt::format("{} takes {} damage: {}/{} hp left", name, hit,
                                                   now.health, ship->HealthMax())));
            } else if (ship && now.health > was.health) {
                Say(Prefix(controller) + fmt::format("{} recovers {} hp: {}/{} hp", name,
                                                     now.health - was.health, now.health,
                                                     ship->HealthMax()));
            }
            if (now.stasis && !was.stasis) Say(Prefix(controller) + name + " is held in stasis");
            const auto& dice = threat.AwayMission().AssignedDice();
            // Dice are told from the old count on: if one die was assigned and now there are
            // three, indices 1 and 2 are told. When the list has become shorter the loop does not
            // run.
            for (size_t i = was.missionDice; i < dice.size(); ++i) {
                if (dice[i]) {
                    Say(Prefix(controller) + dice[i]->GetNode().Name() + " joins the mission of " +
                        name);
                }
            }
        }
        seen[&threat] = now;
    }
    _seen = std::move(seen);
}

void GameNarrator::ObserveThreatDie(GameController& controller) {
    ThreatArea& area = *controller.threatArea();
    // A changed roll count marks a new roll, even when the die shows the same number again. The
    // threats this result will activate are noted now, in board order, because they may leave the
    // board before their activation is told.
    if (area.ThreatDieRolls() != _rolls) {
        _rolls = area.ThreatDieRolls();
        int32_t result = area.LastThreatDieResult();
        _toActivate.clear();
        for (const auto& e : area.Enemies()) {
            if (e->WillActivate(result)) _toActivate.push_back(e.get());
        }
        Say(Prefix(controller) + fmt::format("threat die shows {}", result));
    }
    int32_t activated = area.EnemiesActivated();
    if (activated < _activated) _activated = 0;  // a new enemy phase
    // Catches up one line at a time, since several threats may activate between two frames. The
    // activation counter is the index into the noted list. The pointer is looked up, not followed,
    // and a threat whose name is already erased is told as "a threat".
    while (_activated < activated) {
        std::string who = _activated < static_cast<int32_t>(_toActivate.size()) &&
                                  _names.count(_toActivate[_activated])
                              ? _names[_toActivate[_activated]]
                              : std::string("a threat");
        Say(Prefix(controller) + who + " activates");
        ++_activated;
    }
}

// Tells the growth of the game's damage counter: from 4 to 6 is a hit of 2, however many blows
// made it up within the frame.
void GameNarrator::ObserveShip(GameController& controller) {
    int32_t taken = controller.GetGameStats().DamageTaken;
    if (taken > _damageTaken) {
        const Indicators& ind = *controller.shipArea()->GetIndicators();
        Say(Prefix(controller) + fmt::format("the ship takes {} damage: hull {}, shields {}",
                                             taken - _damageTaken, ind.HpHull(), ind.HpShield()));
    }
    _damageTaken = taken;
}

void GameNarrator::ObserveDice(GameController& controller) {
    const auto& dice = controller.diceArea()->dice;
    // Keeps one remembered state per die, so the index below is valid when the number of dice
    // changes; an added die starts from None.
    _dieStates.resize(dice.size(), ShipDie::State::None);
    for (size_t i = 0; i < dice.size(); ++i) {
        ShipDie::State state = dice[i]->GetState();
        if (state == _dieStates[i]) continue;
        const char* what = nullptr;
        switch (state) {
            case ShipDie::State::Infirmary:
                what = "goes to the infirmary";
                break;
            case ShipDie::State::Scanner:
                what = "locks as a scanner";
                break;
            case ShipDie::State::Distracted:
                what = "is distracted";
                break;
            default:
                break;
        }
        if (what) Say(Prefix(controller) + dice[i]->GetNode().Name() + " " + what);
        // Stored for untold states too, so that a die which leaves the infirmary and comes back
        // later is told again.
        _dieStates[i] = state;
    }
}
