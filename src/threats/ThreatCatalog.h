#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

class EnemyData;

// The one table of the threat classes: each of the 23 is named here once, with its class name
// (part of the saved format), its parameterless constructor, its cards in the standard deck
// and whether a host's combat uses it. The registry, the threat area's deck and the custom-game
// panel read it; the built-in player keeps its own knowledge of each class and is tested
// against it.
class ThreatCatalog {
public:
    using Factory = std::unique_ptr<EnemyData> (*)();

    // One card of the standard deck: its place in the deck's table order (from 0), which only
    // the random trimming of a custom or host deck sees, and how it is made.
    struct DeckCard {
        int32_t slot;
        Factory make;
    };

    struct Entry {
        // The short class name ("EnemyShipRaidersData") a saved threat is stored under.
        const char* name;
        // A threat with no values of its own; a saved record brings the rest.
        Factory create;
        std::type_index type;
        // Empty for a class that the standard deck does not hold (Don't Panic, which the
        // difficulty adds).
        std::vector<DeckCard> standardDeck;
        // False for the threats a host's embedded combat leaves out of its deck.
        bool inHostCombat;
    };

    static constexpr int32_t kStandardDeckSize = 36;

    // Every class, in the order the custom-game panel offers them; Don't Panic, which it does
    // not offer, last.
    static const std::vector<Entry>& Entries();

    // The name keys a custom game can leave out, in panel order: the names of each class's
    // standard-deck cards, each once. A key may stand for several cards ("tid.enemy.drone").
    static const std::vector<std::string>& CustomGameKeys();
};
