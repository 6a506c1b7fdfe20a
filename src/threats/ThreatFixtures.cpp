#include "threats/ThreatFixtures.h"

#include <charconv>
#include <sstream>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "threats/EnemyData.h"
#include "threats/EnemyRegistry.h"
#include "threats/ThreatArea.h"
#include "threats/external/EnemyShipBomberData.h"
#include "threats/external/EnemyShipData.h"
#include "threats/external/EnemyShipRaidersData.h"

namespace {
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

bool ParseInt(const std::string& text, int32_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

ThreatArea* FindThreatArea(Engine& engine) {
    Node* root = engine.Root();
    return root ? root->GetBehaviourInChildren<ThreatArea>() : nullptr;
}

// A threat of `className` as the deck makes it. Raiders and bombers have a bare constructor
// only for a saved record, which brings their values; here they are made by the constructor
// the deck uses, so that they carry what their class fixes (name, and the raiders' hit points
// and damage) and the fixture's fields bring the rest.
std::unique_ptr<EnemyData> MakeAsTheDeckDoes(const std::string& className) {
    if (className == "EnemyShipRaidersData") {
        return std::make_unique<EnemyShipRaidersData>(std::vector<int32_t>{});
    }
    if (className == "EnemyShipBomberData") {
        return std::make_unique<EnemyShipBomberData>(0, 0, std::vector<int32_t>{});
    }
    return EnemyRegistry::Create(className);
}

// A ship with no hit points would show defeated from the start and never leave the board; a
// card without a name has no title.
bool IsWhole(const EnemyData& enemy, const std::string& description, std::string& error) {
    if (enemy.GetName().empty()) {
        error = "'" + description + "' needs a name (CLASS:NAME:HEALTH:DAMAGE:FACES)";
        return false;
    }
    const auto* ship = dynamic_cast<const EnemyShipData*>(&enemy);
    if (ship && ship->Health() <= 0) {
        error = "'" + description + "' needs hit points above 0 (CLASS:NAME:HEALTH:DAMAGE:FACES)";
        return false;
    }
    return true;
}

bool ParseThreats(const std::vector<std::string>& args,
                  std::vector<std::unique_ptr<EnemyData>>& out, std::string& error) {
    for (const std::string& arg : args) {
        std::unique_ptr<EnemyData> enemy = ThreatFixtures::Parse(arg, error);
        if (!enemy) return false;
        out.push_back(std::move(enemy));
    }
    return true;
}
}  // namespace

std::unique_ptr<EnemyData> ThreatFixtures::Parse(const std::string& description,
                                                 std::string& error) {
    std::vector<std::string> parts = Split(description, ':');
    if (parts.empty() || parts[0].empty()) {
        error = "a threat is CLASS[:NAME:HEALTH:DAMAGE:FACES], got '" + description + "'";
        return nullptr;
    }
    std::unique_ptr<EnemyData> enemy = MakeAsTheDeckDoes(parts[0]);
    if (!enemy) {
        error = "unknown threat class '" + parts[0] + "'";
        return nullptr;
    }
    if (parts.size() == 1) {
        if (!IsWhole(*enemy, description, error)) return nullptr;
        return enemy;
    }
    if (parts.size() > 5) {
        error = "too many fields in '" + description + "'";
        return nullptr;
    }
    // The class's own values, overridden by the fields given, restored as a saved record is.
    EnemyData::SerializedEnemy record = enemy->GenerateSerializedEnemy();
    if (!parts[1].empty()) record.ThreatName = parts[1];
    int32_t value = 0;
    if (parts.size() > 2 && !parts[2].empty()) {
        // HEALTH is the maximum, or CURRENT/MAXIMUM for a ship already hit.
        std::vector<std::string> health = Split(parts[2], '/');
        int32_t current = 0;
        if (health.size() > 2 || !ParseInt(health.back(), value) || value < 0 ||
            (health.size() == 2 && !ParseInt(health[0], current))) {
            error = "bad hit points in '" + description + "'";
            return nullptr;
        }
        if (health.size() == 1) current = value;
        // A maximum of 0 is refused below with the other ships without hit points.
        if (value > 0 && (current < 1 || current > value)) {
            error = "'" + description + "' needs current hit points from 1 to its maximum";
            return nullptr;
        }
        record.HealthMax = value;
        record.HealthCurrent = current;
    }
    if (parts.size() > 3 && !parts[3].empty()) {
        if (!ParseInt(parts[3], value) || value < 0) {
            error = "bad damage in '" + description + "'";
            return nullptr;
        }
        record.Damage = value;
    }
    if (parts.size() > 4 && !parts[4].empty()) {
        record.ActivationFaces.clear();
        if (parts[4] != "-") {
            for (const std::string& face : Split(parts[4], ',')) {
                if (!ParseInt(face, value) || value < 1 || value > 6) {
                    error = "bad threat-die face '" + face + "' in '" + description + "'";
                    return nullptr;
                }
                record.ActivationFaces.push_back(value);
            }
        }
    }
    enemy = EnemyData::DeserializeEnemy(record, nullptr);
    if (!enemy) {
        error = "cannot make a threat of '" + description + "'";
        return nullptr;
    }
    if (!IsWhole(*enemy, description, error)) return nullptr;
    return enemy;
}

std::string ThreatFixtures::Deck(Engine& engine, const std::vector<std::string>& args) {
    ThreatArea* threatArea = FindThreatArea(engine);
    if (!threatArea) return "deck: the scene has no threat area";
    std::vector<std::unique_ptr<EnemyData>> deck;
    std::string error;
    if (!ParseThreats(args, deck, error)) return "deck: " + error;
    // With nothing on the board and nothing to deal, no threat can ever leave: the game could
    // not be won, and would go on forever.
    if (deck.empty() && threatArea->IsKickstarted() && threatArea->Enemies().empty()) {
        return "deck: an empty deck with no threat on the board leaves the game unable to end";
    }
    threatArea->SetDeckForTesting(std::move(deck));
    return {};
}

std::string ThreatFixtures::Board(Engine& engine, const std::vector<std::string>& args) {
    ThreatArea* threatArea = FindThreatArea(engine);
    if (!threatArea) return "board: the scene has no threat area";
    std::vector<std::unique_ptr<EnemyData>> threats;
    std::string error;
    if (!ParseThreats(args, threats, error)) return "board: " + error;
    threatArea->PlaceOnBoardForTesting(std::move(threats));
    return {};
}

std::string ThreatFixtures::ThreatFaces(Engine& engine, const std::vector<std::string>& args) {
    ThreatArea* threatArea = FindThreatArea(engine);
    if (!threatArea) return "threat-faces: the scene has no threat area";
    std::vector<int32_t> faces;
    for (const std::string& arg : args) {
        int32_t face = 0;
        if (!ParseInt(arg, face) || face < 1 || face > 6) {
            return "threat-faces: '" + arg + "' is not a threat-die face (1 to 6)";
        }
        faces.push_back(face);
    }
    if (faces.empty()) return "threat-faces: give at least one face";
    threatArea->QueueThreatDieResults(faces);
    return {};
}
