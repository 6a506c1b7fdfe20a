// The table of threat classes: each class once with a constructor of its own type, the
// standard deck it lays out card by card in table order, and the keys a custom game offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "threats/EnemyData.h"
#include "threats/EnemyRegistry.h"
#include "threats/ThreatArea.h"
#include "threats/ThreatCatalog.h"

namespace {
// One card of the standard deck as its saved record gives it (hit points and damage are 0 for
// a threat without hit points).
struct DeckRow {
    // The class name written to a save, which several cards share: all the plain ships are
    // EnemyShipData and differ by name and values.
    const char* className;
    // The name key, which need not be unique either: three cards are raiders, and one of them has
    // other faces than the other two.
    const char* name;
    // Compared in order, so {4, 3} for the distraction is not the same as {3, 4}. Empty for a
    // threat that no face activates.
    std::vector<int32_t> faces;
    int32_t health;
    int32_t damage;
};

// The standard deck in table order: the order is what the random trimming of a custom or host
// deck draws from, so a seed keeps its game only while it stays.
const std::vector<DeckRow> kStandardDeck = {
    {"EnemyShipData", "tid.enemy.flagship", {4, 5, 6}, 4, 3},
    {"EnemyShipSolarWindsData", "tid.enemy.solarwinds", {2}, 0, 0},
    {"EnemyShipData", "tid.enemy.intercepter", {1, 2, 3, 4, 5}, 3, 1},
    {"EnemyScoutingShipData", "tid.enemy.scoutingship", {}, 3, 0},
    {"EnemyShipRaidersData", "tid.enemy.raiders", {4, 6}, 2, 2},
    {"EnemyShipBoardingShipData", "tid.enemy.boardingship", {3, 4}, 4, 2},
    {"EnemyShipData", "tid.enemy.spacepirates", {1, 3}, 3, 2},
    {"EnemyShipRaidersData", "tid.enemy.raiders", {4, 6}, 2, 2},
    {"EnemyShipRaidersData", "tid.enemy.raiders", {1, 4}, 2, 2},
    {"EnemyShipMeteoroidData", "tid.enemy.meteoroid", {1}, 4, 5},
    {"EnemyShipData", "tid.enemy.drone", {2, 4, 6}, 1, 1},
    {"EnemyShipBountyShipData", "tid.enemy.bountyship", {1, 2}, 4, 1},
    {"EnemyShipBomberData", "tid.enemy.bomber", {3, 4}, 3, 1},
    {"EnemyShipData", "tid.enemy.spacepirates", {3, 6}, 2, 2},
    {"EnemyShipData", "tid.enemy.intercepterx", {1, 2, 3, 4, 5}, 4, 1},
    {"EnemyShipData", "tid.enemy.spacepirates", {3, 6}, 2, 2},
    {"EnemyShipData", "tid.enemy.drone", {3, 5}, 1, 1},
    {"EnemyShipHijackersData", "tid.enemy.hijackers", {4, 5}, 4, 2},
    {"EnemyShipData", "tid.enemy.corsair", {4, 5, 6}, 2, 2},
    {"EnemyFriendlyFireData", "tid.enemy.friendlyfire", {}, 0, 0},
    {"EnemyCosmicExistentialismData", "tid.enemy.cosmicexistentialism", {}, 0, 0},
    {"EnemyShipNebulaData", "tid.enemy.nebula", {1, 2, 3, 4, 5}, 3, 0},
    {"EnemyMercenaryData", "tid.enemy.mercenary", {}, 3, 0},
    {"EnemyCloakedThreatsData", "tid.enemy.cloakedthreats", {2}, 0, 0},
    {"EnemyShipData", "tid.enemy.assaultcruiser", {4, 5}, 4, 2},
    {"EnemyDistractedData", "tid.enemy.distracted", {4, 3}, 0, 0},
    {"EnemyTimeWarpData", "tid.enemy.timewarp", {2}, 0, 0},
    {"EnemyShipBomberData", "tid.enemy.bomber", {2, 4}, 2, 2},
    {"EnemyBoostMoraleData", "tid.enemy.boostmorale", {6}, 0, 0},
    {"EnemyPanelExplosionData", "tid.enemy.panelexplosion", {}, 0, 0},
    {"EnemyShipData", "tid.enemy.assaultcruiser", {1, 2}, 4, 2},
    {"EnemyPandemicData", "tid.enemy.pandemic", {1}, 0, 0},
    {"EnemyInvadersData", "tid.enemy.invaders", {2, 4}, 0, 0},
    {"EnemyShipBomberData", "tid.enemy.bomber", {2, 4}, 2, 1},
    {"EnemyCommsOfflineData", "tid.enemy.commsoffline", {}, 0, 0},
    {"EnemyRobotUprisingData", "tid.enemy.robotuprising", {1, 2, 3}, 0, 0},
};
}  // namespace

// Checks the table in both directions: from an entry to the threat it creates, and from that
// threat back to its entry.
TEST(ThreatCatalog, NamesEachClassOnceWithAConstructorOfItsOwnType) {
    std::set<std::string> names;
    std::set<std::type_index> types;
    for (const ThreatCatalog::Entry& entry : ThreatCatalog::Entries()) {
        SCOPED_TRACE(entry.name);
        // Inserting into a set reports false for a value already present, so a repeated name fails
        // at the entry that repeats it.
        EXPECT_TRUE(names.insert(entry.name).second) << "named twice";
        EXPECT_TRUE(types.insert(entry.type).second) << "a type under two names";
        std::unique_ptr<EnemyData> threat = entry.create();
        // Has to stop the test here, since typeid on a dereferenced null pointer throws.
        ASSERT_NE(threat, nullptr);
        // On a polymorphic object typeid gives the actual class, not EnemyData, so a constructor
        // filed under the wrong entry is noticed.
        EXPECT_EQ(std::type_index(typeid(*threat)), entry.type);
        // Compares addresses: the lookup must return this very entry of the table, not an equal
        // copy.
        EXPECT_EQ(EnemyRegistry::EntryOf(*threat), &entry);
        // The list may be empty. Don't Panic cards, for example, are added by difficulty and have
        // no row in the standard deck.
        for (const ThreatCatalog::DeckCard& card : entry.standardDeck) {
            SCOPED_TRACE(card.slot);
            EXPECT_EQ(std::type_index(typeid(*card.make())), entry.type)
                << "a card filed under another class";
        }
    }
    // The table above uses 22 different classes; together with the Don't Panic class this makes
    // 23. A new class has to be counted here as well.
    EXPECT_EQ(names.size(), 23u);
}

// First checks the slot numbers by themselves, then the deck built from them, so a wrong number is
// told apart from a card with wrong values.
TEST(ThreatCatalog, LaysOutTheStandardDeckCardByCardInTableOrder) {
    std::vector<int32_t> slots;
    for (const ThreatCatalog::Entry& entry : ThreatCatalog::Entries()) {
        for (const ThreatCatalog::DeckCard& card : entry.standardDeck) slots.push_back(card.slot);
    }
    // Slots are collected class by class and so arrive out of order. Once sorted they must read 0
    // to 35: a slot used twice or left out shifts the list, as in 5, 5, 7 instead of 5, 6, 7.
    std::sort(slots.begin(), slots.end());
    std::vector<int32_t> expected(ThreatCatalog::kStandardDeckSize);
    for (int32_t i = 0; i < ThreatCatalog::kStandardDeckSize; ++i) expected[i] = i;
    EXPECT_EQ(slots, expected) << "every place of the table holds exactly one card";

    std::vector<std::unique_ptr<EnemyData>> deck = ThreatArea::BuildStandardDeck();
    // Must hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(deck.size(), kStandardDeck.size());
    for (size_t i = 0; i < deck.size(); ++i) {
        SCOPED_TRACE("card " + std::to_string(i));
        const DeckRow& row = kStandardDeck[i];
        // The saved record offers the values of every class in one form, so no cast is needed and
        // threats without hit points simply give 0.
        EnemyData::SerializedEnemy record = deck[i]->GenerateSerializedEnemy();
        EXPECT_EQ(record.ClassName, row.className);
        EXPECT_EQ(record.ThreatName, row.name);
        EXPECT_EQ(record.ActivationFaces, row.faces);
        EXPECT_EQ(record.HealthMax, row.health);
        // A new card starts undamaged, so current and maximum health are both compared with the
        // same number.
        EXPECT_EQ(record.HealthCurrent, row.health);
        EXPECT_EQ(record.Damage, row.damage);
    }
}

// Ties the list of keys to the deck: a card whose name were not in it could never be excluded from
// a custom game.
TEST(ThreatCatalog, CustomGameKeysAreThePanelsAndCoverEveryCardOfTheDeck) {
    // 28 names for 36 cards, as pirates, raiders and bombers have three cards each and drones and
    // assault cruisers two. The first seven are the plain EnemyShipData ships; the order is not
    // the deck's, since boardingship comes before raiders here.
    const std::vector<std::string> panel = {
        "tid.enemy.flagship",
        "tid.enemy.intercepter",
        "tid.enemy.spacepirates",
        "tid.enemy.drone",
        "tid.enemy.intercepterx",
        "tid.enemy.corsair",
        "tid.enemy.assaultcruiser",
        "tid.enemy.solarwinds",
        "tid.enemy.scoutingship",
        "tid.enemy.boardingship",
        "tid.enemy.raiders",
        "tid.enemy.meteoroid",
        "tid.enemy.bountyship",
        "tid.enemy.bomber",
        "tid.enemy.hijackers",
        "tid.enemy.friendlyfire",
        "tid.enemy.cosmicexistentialism",
        "tid.enemy.nebula",
        "tid.enemy.mercenary",
        "tid.enemy.cloakedthreats",
        "tid.enemy.distracted",
        "tid.enemy.timewarp",
        "tid.enemy.boostmorale",
        "tid.enemy.panelexplosion",
        "tid.enemy.pandemic",
        "tid.enemy.invaders",
        "tid.enemy.commsoffline",
        "tid.enemy.robotuprising",
    };
    const std::vector<std::string>& keys = ThreatCatalog::CustomGameKeys();
    // Compares the order as well as the content, so moving a key fails just as leaving one out
    // does.
    EXPECT_EQ(keys, panel);
    // Leaving every key out must leave no card of the standard deck behind.
    for (const auto& card : ThreatArea::BuildStandardDeck()) {
        EXPECT_NE(std::find(keys.begin(), keys.end(), card->GetName()), keys.end())
            << card->GetName();
    }
}
