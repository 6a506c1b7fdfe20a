// The built-in player's knowledge of the threat classes: complete for the catalog, so that no
// class is played as if harmless because nobody taught the player about it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "autoplay/MovePlanner.h"
#include "threats/ThreatCatalog.h"

TEST(MovePlannerKnowledge, CoversEveryClassOfTheCatalogAndNoOther) {
    std::set<std::string> catalog;
    for (const ThreatCatalog::Entry& entry : ThreatCatalog::Entries()) {
        catalog.insert(entry.name);
        EXPECT_TRUE(MovePlanner::KnowsThreatClass(entry.name))
            << "the built-in player knows nothing of " << entry.name;
    }
    for (const std::string& name : MovePlanner::KnownThreatClasses()) {
        EXPECT_EQ(catalog.count(name), 1u) << name << " is not a class of the catalog";
    }
}
