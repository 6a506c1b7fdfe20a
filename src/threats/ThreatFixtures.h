#pragma once

#include <memory>
#include <string>
#include <vector>

class Engine;
class EnemyData;

// The script runner's threat fixtures, so a script can set up any position without depending
// on the shuffle or the threat die:
//   deck CLASS[:NAME:HEALTH:DAMAGE:FACES] ...   replaces the deck with these threats, in order;
//                                               given before the first placement, the
//                                               starting threats are dealt from its front.
//                                               An empty deck with an empty board is refused
//                                               once the game runs: it could never end
//   board CLASS[:NAME:HEALTH:DAMAGE:FACES] ...  places these threats at once (normal placement
//                                               without its waits); they count in the
//                                               threat total, as dealt threats do
//   threat-faces N ...                          the next threat-die results
// HEALTH is the maximum, or CURRENT/MAXIMUM ("1/3") for a ship already hit. FACES are joined
// by commas ("2,4,6"; "-" for none). A field left out keeps what the class
// fixes: raiders are "tid.enemy.raiders" with 2 hit points and 2 damage, a bomber is
// "tid.enemy.bomber", a plain EnemyShipData fixes nothing. Every ship needs hit points above 0
// and every threat a name. Each answers an error text, or empty.
class ThreatFixtures {
public:
    static std::string Deck(Engine& engine, const std::vector<std::string>& args);
    static std::string Board(Engine& engine, const std::vector<std::string>& args);
    static std::string ThreatFaces(Engine& engine, const std::vector<std::string>& args);
    // One threat from its description; null with `error` set when it cannot be made.
    static std::unique_ptr<EnemyData> Parse(const std::string& description, std::string& error);
};
