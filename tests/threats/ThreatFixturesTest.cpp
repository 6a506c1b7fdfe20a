/*
 * Checks how a threat description, given as text, becomes an enemy object through
 * ThreatFixtures::Parse. A description is a class name followed by optional fields split by
 * colons: name, hit points, damage and activation faces. One table lists descriptions that must
 * yield a complete ship, another those that must yield null and an error text, and a last test
 * parses a threat without hit points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "threats/EnemyData.h"
#include "threats/ThreatFixtures.h"
#include "threats/external/EnemyShipData.h"

namespace {

struct MadeShip {
    const char* description;
    const char* name;
    int32_t health;
    int32_t damage;
    std::vector<int32_t> faces;
};

// The ship classes whose bare constructor only serves a saved record: a fixture makes them
// whole, with the values their class fixes and the fields it is given.
TEST(ThreatFixturesTest, ShipsTakeTheirClassValuesAndTheGivenFields) {
    // An empty or absent field keeps the class value: '::::4,6' leaves the Raiders their name, 2
    // hit points and 2 damage and sets just the faces, while '::3:1:1' replaces everything but the
    // name. EnemyShipData has no name of its own, so its rows spell one out.
    const MadeShip cases[] = {
        {"EnemyShipRaidersData", "tid.enemy.raiders", 2, 2, {}},
        {"EnemyShipRaidersData::::4,6", "tid.enemy.raiders", 2, 2, {4, 6}},
        {"EnemyShipRaidersData::3:1:1", "tid.enemy.raiders", 3, 1, {1}},
        {"EnemyShipBomberData::3:1:3,4", "tid.enemy.bomber", 3, 1, {3, 4}},
        {"EnemyShipData:tid.enemy.drone:1:1:2", "tid.enemy.drone", 1, 1, {2}},
        {"EnemyShipData:tid.enemy.drone:2", "tid.enemy.drone", 2, 0, {}},
        {"EnemyShipMeteoroidData", "tid.enemy.meteoroid", 4, 5, {1}},
        {"EnemyShipMeteoroidData:tid.enemy.meteoroid:2:5:1", "tid.enemy.meteoroid", 2, 5, {1}},
    };
    for (const MadeShip& c : cases) {
        SCOPED_TRACE(c.description);
        std::string error;
        std::unique_ptr<EnemyData> enemy = ThreatFixtures::Parse(c.description, error);
        ASSERT_NE(enemy, nullptr) << error;
        auto* ship = dynamic_cast<EnemyShipData*>(enemy.get());
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->GetName(), c.name);
        EXPECT_EQ(ship->Health(), c.health);
        // A single hit point number sets both the current value and the maximum.
        EXPECT_EQ(ship->HealthMax(), c.health);
        EXPECT_EQ(ship->DamagePerActivation(), c.damage);
        EXPECT_EQ(ship->ActivationFaces(), c.faces);
        EXPECT_FALSE(ship->IsDefeated());
    }
}

// A card that would show defeated from the start, or with no title, is refused by name.
TEST(ThreatFixturesTest, ShipsWithoutHitPointsOrNameAreRefused) {
    // A slash splits current from maximum hit points: 0/3 is refused for its current value, 1/2/3
    // for a part too many, x/3 for not being a number.
    const std::pair<const char*, const char*> cases[] = {
        {"EnemyShipBomberData", "'EnemyShipBomberData' needs hit points above 0"},
        {"EnemyShipBomberData::0:1:3", "'EnemyShipBomberData::0:1:3' needs hit points above 0"},
        {"EnemyShipData", "'EnemyShipData' needs a name"},
        {"EnemyShipData:tid.enemy.drone", "'EnemyShipData:tid.enemy.drone' needs hit points"},
        {"EnemyShipData::2:1:-", "'EnemyShipData::2:1:-' needs a name"},
        {"EnemyShipRaidersData::0", "'EnemyShipRaidersData::0' needs hit points above 0"},
        {"EnemyShipNebulaData::0", "'EnemyShipNebulaData::0' needs hit points above 0"},
        {"EnemyShipData:tid.enemy.drone:-1",
         "bad hit points in 'EnemyShipData:tid.enemy.drone:-1'"},
        {"EnemyShipData:tid.enemy.drone:0/3", "needs current hit points from 1 to its maximum"},
        {"EnemyShipData:tid.enemy.drone:1/2/3", "bad hit points"},
        {"EnemyShipData:tid.enemy.drone:x/3", "bad hit points"},
    };
    for (const auto& [description, message] : cases) {
        SCOPED_TRACE(description);
        std::string error;
        EXPECT_TRUE(ThreatFixtures::Parse(description, error) == nullptr);
        // The text may stand anywhere in the error, so short rows such as 'bad hit points' leave
        // the rest of the wording free.
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(ThreatFixturesTest, ThreatsWithoutHitPointsNeedNone) {
    std::string error;
    std::unique_ptr<EnemyData> pandemic = ThreatFixtures::Parse("EnemyPandemicData", error);
    ASSERT_NE(pandemic, nullptr) << error;
    EXPECT_EQ(pandemic->GetName(), "tid.enemy.pandemic");
    EXPECT_FALSE(pandemic->IsDefeated());
}

}  // namespace
