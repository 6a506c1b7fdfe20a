/*
 * Builds, once and on first use, the table of threat classes and the list of name keys derived
 * from it. Small templates turn a class and its constructor values into plain function pointers,
 * so the table stores recipes and a new threat is made only when one is called. The deck recipes
 * are grouped by class, and each carries its slot, from which the table order can be rebuilt. The
 * key list reads the finished table, makes each card briefly to ask its name and keeps the first
 * occurrence of each name.
 */
#include "threats/ThreatCatalog.h"

#include <algorithm>
#include <initializer_list>
#include <typeinfo>
#include <utility>

#include "threats/external/EnemyMercenaryData.h"
#include "threats/external/EnemyScoutingShipData.h"
#include "threats/external/EnemyShipBoardingShipData.h"
#include "threats/external/EnemyShipBomberData.h"
#include "threats/external/EnemyShipBountyShipData.h"
#include "threats/external/EnemyShipData.h"
#include "threats/external/EnemyShipHijackersData.h"
#include "threats/external/EnemyShipMeteoroidData.h"
#include "threats/external/EnemyShipNebulaData.h"
#include "threats/external/EnemyShipRaidersData.h"
#include "threats/external/EnemyShipSolarWindsData.h"
#include "threats/internal/EnemyBoostMoraleData.h"
#include "threats/internal/EnemyCloakedThreatsData.h"
#include "threats/internal/EnemyCommsOfflineData.h"
#include "threats/internal/EnemyCosmicExistentialismData.h"
#include "threats/internal/EnemyDistractedData.h"
#include "threats/internal/EnemyDontPanicData.h"
#include "threats/internal/EnemyFriendlyFireData.h"
#include "threats/internal/EnemyInvadersData.h"
#include "threats/internal/EnemyPandemicData.h"
#include "threats/internal/EnemyPanelExplosionData.h"
#include "threats/internal/EnemyRobotUprisingData.h"
#include "threats/internal/EnemyTimeWarpData.h"

namespace {
using Entry = ThreatCatalog::Entry;
using DeckCard = ThreatCatalog::DeckCard;

// Names the bare false at the four entries that pass it; entries that leave the argument out get
// true.
constexpr bool kNotInHostCombat = false;

// The return type is the base pointer on purpose. A captureless lambda converts to Factory only if
// it returns exactly std::unique_ptr<EnemyData>, so returning make_unique<T> directly from a
// lambda would not compile there.
template <class T, class... Args>
std::unique_ptr<EnemyData> Card(Args&&... args) {
    return std::make_unique<T>(std::forward<Args>(args)...);
}

// Taking the faces as a declared vector lets the table write them as a braced list, which a
// forwarding template such as Card could not deduce.
std::unique_ptr<EnemyData> Ship(const char* name, int32_t health, int32_t damage,
                                std::vector<int32_t> faces) {
    return Card<EnemyShipData>(name, health, damage, std::move(faces));
}

// T needs a parameterless constructor even when all its deck cards pass values, because `create`
// uses it. The type index comes from the same T, so factory and type cannot disagree; the name is
// typed by hand and must be kept in step.
template <class T>
Entry Class(const char* name, std::vector<DeckCard> cards, bool inHostCombat = true) {
    return Entry{name, [] { return Card<T>(); }, std::type_index(typeid(T)), std::move(cards),
                 inHostCombat};
}

// A class whose standard-deck cards are all made by its parameterless constructor.
template <class T>
Entry Plain(const char* name, std::initializer_list<int32_t> slots, bool inHostCombat = true) {
    std::vector<DeckCard> cards;
    // The lambda captures nothing, the slot included, so it can become a function pointer. Cards
    // of one class made this way differ only in their slot.
    for (int32_t slot : slots) cards.push_back({slot, [] { return Card<T>(); }});
    return Class<T>(name, std::move(cards), inHostCombat);
}
}  // namespace

const std::vector<ThreatCatalog::Entry>& ThreatCatalog::Entries() {
    // A function-local static is filled on the first call, by one thread only, and is const
    // afterwards, so references to its entries stay valid until static destruction.
    static const std::vector<Entry> entries = [] {
        // The slots of all entries together cover 0 to 35 once each: 11 plain ships, 3 raiders, 3
        // bombers and 19 single cards make 36. A new or removed card must keep this range gapless
        // and agree with kStandardDeckSize.
        std::vector<Entry> e;
        // The plain ships differ only by their values; their names come first in the panel.
        e.push_back(Class<EnemyShipData>(
            "EnemyShipData", {
                                 {0,
                                  [] {
                                      return Ship("tid.enemy.flagship", 4, 3, {4, 5, 6});
                                  }},
                                 {2,
                                  [] {
                                      return Ship("tid.enemy.intercepter", 3, 1, {1, 2, 3, 4, 5});
                                  }},
                                 {6,
                                  [] {
                                      return Ship("tid.enemy.spacepirates", 3, 2, {1, 3});
                                  }},
                                 {10,
                                  [] {
                                      return Ship("tid.enemy.drone", 1, 1, {2, 4, 6});
                                  }},
                                 {13,
                                  [] {
                                      // Same name as slot 6 but other values, and the same values
                                      // as slot 15, so neither name nor values identify a card;
                                      // the slot does.
                                      return Ship("tid.enemy.spacepirates", 2, 2, {3, 6});
                                  }},
                                 {14,
                                  [] {
                                      return Ship("tid.enemy.intercepterx", 4, 1, {1, 2, 3, 4, 5});
                                  }},
                                 {15,
                                  [] {
                                      return Ship("tid.enemy.spacepirates", 2, 2, {3, 6});
                                  }},
                                 {16,
                                  [] {
                                      return Ship("tid.enemy.drone", 1, 1, {3, 5});
                                  }},
                                 {18,
                                  [] {
                                      return Ship("tid.enemy.corsair", 2, 2, {4, 5, 6});
                                  }},
                                 {24,
                                  [] {
                                      return Ship("tid.enemy.assaultcruiser", 4, 2, {4, 5});
                                  }},
                                 {30,
                                  [] {
                                      return Ship("tid.enemy.assaultcruiser", 4, 2, {1, 2});
                                  }},
                             }));
        e.push_back(
            Plain<EnemyShipSolarWindsData>("EnemyShipSolarWindsData", {1}, kNotInHostCombat));
        e.push_back(Plain<EnemyScoutingShipData>("EnemyScoutingShipData", {3}));
        e.push_back(Plain<EnemyShipBoardingShipData>("EnemyShipBoardingShipData", {5}));
        e.push_back(Class<EnemyShipRaidersData>(
            "EnemyShipRaidersData",
            {
                {4,
                 [] {
                     // The vector type is spelled out because a bare {4, 6} cannot pass through
                     // Card's forwarding parameters.
                     return Card<EnemyShipRaidersData>(std::vector<int32_t>{4, 6});
                 }},
                {7,
                 [] {
                     return Card<EnemyShipRaidersData>(std::vector<int32_t>{4, 6});
                 }},
                {8,
                 [] {
                     return Card<EnemyShipRaidersData>(std::vector<int32_t>{1, 4});
                 }},
            }));
        e.push_back(Plain<EnemyShipMeteoroidData>("EnemyShipMeteoroidData", {9}));
        e.push_back(Plain<EnemyShipBountyShipData>("EnemyShipBountyShipData", {11}));
        e.push_back(Class<EnemyShipBomberData>(
            "EnemyShipBomberData",
            {
                {12,
                 [] {
                     return Card<EnemyShipBomberData>(3, 1, std::vector<int32_t>{3, 4});
                 }},
                {27,
                 [] {
                     return Card<EnemyShipBomberData>(2, 2, std::vector<int32_t>{2, 4});
                 }},
                {33,
                 [] {
                     return Card<EnemyShipBomberData>(2, 1, std::vector<int32_t>{2, 4});
                 }},
            }));
        e.push_back(Plain<EnemyShipHijackersData>("EnemyShipHijackersData", {17}));
        e.push_back(Plain<EnemyFriendlyFireData>("EnemyFriendlyFireData", {19}));
        e.push_back(Plain<EnemyCosmicExistentialismData>("EnemyCosmicExistentialismData", {20}));
        e.push_back(Plain<EnemyShipNebulaData>("EnemyShipNebulaData", {21}, kNotInHostCombat));
        e.push_back(Plain<EnemyMercenaryData>("EnemyMercenaryData", {22}));
        e.push_back(Plain<EnemyCloakedThreatsData>("EnemyCloakedThreatsData", {23}));
        e.push_back(Plain<EnemyDistractedData>("EnemyDistractedData", {25}));
        e.push_back(Plain<EnemyTimeWarpData>("EnemyTimeWarpData", {26}, kNotInHostCombat));
        e.push_back(Plain<EnemyBoostMoraleData>("EnemyBoostMoraleData", {28}, kNotInHostCombat));
        e.push_back(Plain<EnemyPanelExplosionData>("EnemyPanelExplosionData", {29}));
        e.push_back(Plain<EnemyPandemicData>("EnemyPandemicData", {31}));
        e.push_back(Plain<EnemyInvadersData>("EnemyInvadersData", {32}));
        e.push_back(Plain<EnemyCommsOfflineData>("EnemyCommsOfflineData", {34}));
        e.push_back(Plain<EnemyRobotUprisingData>("EnemyRobotUprisingData", {35}));
        // With no slots the deck list is empty, so this class adds no key to CustomGameKeys, yet
        // `create` can still make one.
        e.push_back(Plain<EnemyDontPanicData>("EnemyDontPanicData", {}));
        return e;
    }();
    return entries;
}

// Calls Entries(), which therefore is complete first; Entries() must not call back here, or the
// two initialisations would recurse.
const std::vector<std::string>& ThreatCatalog::CustomGameKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> names;
        for (const Entry& entry : Entries()) {
            // Sorts a copy, since the shared table is const. Slots are unique, so the unstable
            // sort still gives one fixed order, however the cards are listed above.
            std::vector<DeckCard> cards = entry.standardDeck;
            std::sort(cards.begin(), cards.end(),
                      [](const DeckCard& a, const DeckCard& b) { return a.slot < b.slot; });
            for (const DeckCard& card : cards) {
                // The card lives only until the end of this statement, so the name is copied into
                // a string of its own.
                std::string name = card.make()->GetName();
                // The search covers the names of all classes so far, so a repeat keeps its first
                // position. The 11 plain ship cards use 7 different names: slots 13, 15, 16 and 30
                // repeat earlier ones.
                if (std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(std::move(name));
            }
        }
        return names;
    }();
    return keys;
}
