// The threat model without a board: the catalogue's fixed values, the registry and the saved
// form, stasis, hit points and the away missions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/ShipDie.h"
#include "platform/Node.h"
#include "threats/EnemyAwayMission.h"
#include "threats/EnemyData.h"
#include "threats/EnemyRegistry.h"
#include "threats/external/EnemyMercenaryData.h"
#include "threats/external/EnemyShipData.h"
#include "threats/internal/EnemyDontPanicData.h"

namespace {
using Face = ShipDie::Face;
using Requirements = EnemyAwayMission::Requirements;

// A crew die on a detached node, named as the dice area names them.
struct TestDie {
    // The node is built first, under the given name, because the die is a behaviour added to it;
    // the die pointer is good only while this struct lives. The face is set but the state is left
    // as the new die has it, so a later Mission, Used or Infirmary state comes from the call under
    // test.
    explicit TestDie(const std::string& name, Face face = Face::None) : node(name) {
        die = &node.AddBehaviour<ShipDie>();
        die->SetFace(face);
    }
    Node node;
    ShipDie* die;
};

// What a freshly created enemy of one class must report before any saved record or fixture field
// is applied.
struct CatalogueRow {
    const char* className;
    const char* name;
    // Compared as a whole vector, so order counts: Distracted must give {4, 3}, not {3, 4}.
    std::vector<int32_t> faces;
    bool internal;
    // Each entry is one complete set of crew, and any one set is enough. Pandemic has two entries,
    // Science 1 or Medical 1; Cloaked Threats has one entry that needs both Commander 1 and
    // Science 1.
    std::vector<Requirements> missions;
    bool toInfirmary;
    // 0 marks a ship class whose hit points come from its record. The value also says whether the
    // object must be an EnemyShipData: Solar Winds has -1 and so must not be one, in spite of its
    // class name.
    int32_t health;  // -1: no hit points
    int32_t damage;
    // Crew faces that cannot be assigned while the threat is there; faces left out of the list are
    // checked to be free.
    std::vector<Face> blocks;
    std::string permanent;
    std::string perTurn;
};

// A std::string rather than a literal, so that rows can join a second text key to it with +. The
// order of the joined keys matters: Bomber puts damage first, Bounty Ship puts it last.
const std::string kDamage = "tid.enemy_effect.damage";

std::vector<CatalogueRow> Catalogue() {
    return {
        {"EnemyBoostMoraleData",
         "tid.enemy.boostmorale",
         {6},
         true,
         {},
         false,
         -1,
         0,
         {},
         "",
         "tid.enemy_effect.boostmorale"},
        {"EnemyCloakedThreatsData",
         "tid.enemy.cloakedthreats",
         {2},
         true,
         {{{Face::Commander, 1}, {Face::Science, 1}}},
         false,
         -1,
         0,
         {},
         "",
         "tid.enemy_effect.cloakedthreats"},
        {"EnemyCommsOfflineData",
         "tid.enemy.commsoffline",
         {},
         true,
         {{{Face::Engineering, 1}}},
         false,
         -1,
         0,
         {Face::Commander},
         "tid.enemy_effect.comsoffline",
         ""},
        {"EnemyCosmicExistentialismData",
         "tid.enemy.cosmicexistentialism",
         {},
         true,
         {{{Face::Science, 1}}},
         false,
         -1,
         0,
         {Face::Science},
         "tid.enemy_effect.cosmicexistentialism",
         ""},
        {"EnemyDistractedData",
         "tid.enemy.distracted",
         {4, 3},
         true,
         {{{Face::Medical, 2}}},
         false,
         -1,
         0,
         {},
         "",
         "tid.enemy_effect.distracted"},
        {"EnemyDontPanicData",
         "tid.enemy.dontpanic",
         {},
         true,
         {},
         false,
         -1,
         0,
         {},
         "",
         "tid.enemy_effect.nothinghappens"},
        {"EnemyFriendlyFireData",
         "tid.enemy.friendlyfire",
         {},
         true,
         {},
         false,
         -1,
         0,
         {},
         "",
         "tid.enemy_effect.friendlyfire"},
        {"EnemyInvadersData",
         "tid.enemy.invaders",
         {2, 4},
         true,
         {{{Face::Tactical, 2}}},
         false,
         -1,
         0,
         {},
         "",
         "tid.enemy_effect.infirmary"},
        {"EnemyPandemicData",
         "tid.enemy.pandemic",
         {1},
         true,
         {{{Face::Science, 1}}, {{Face::Medical, 1}}},
         false,
         -1,
         0,
         {},
         "",
         "tid.enemy_effect.infirmary"},
        {"EnemyPanelExplosionData",
         "tid.enemy.panelexplosion",
         {},
         true,
         {{{Face::Medical, 1}}},
         false,
         -1,
         0,
         {Face::Engineering},
         "tid.enemy_effect.panelexplosion",
         ""},
        {"EnemyRobotUprisingData",
         "tid.enemy.robotuprising",
         {1, 2, 3},
         true,
         {{{Face::Engineering, 1}}},
         false,
         -1,
         0,
         {},
         "",
         "tid.enemy_effect.infirmary"},
        {"EnemyTimeWarpData",
         "tid.enemy.timewarp",
         {2},
         true,
         {{{Face::Science, 2}}},
         false,
         -1,
         0,
         {},
         "",
         "tid.enemy_effect.timewarp"},
        {"EnemyShipData", "", {}, false, {}, false, 0, 0, {}, "", kDamage},
        {"EnemyShipBomberData",
         "",
         {},
         false,
         {},
         false,
         0,
         0,
         {},
         "",
         kDamage + "tid.enemy_effect.bomber"},
        {"EnemyShipRaidersData",
         "",
         {},
         false,
         {},
         false,
         0,
         0,
         {},
         "",
         kDamage + "tid.enemy_effect.ignoresshields"},
        {"EnemyShipBoardingShipData",
         "tid.enemy.boardingship",
         {3, 4},
         false,
         {{{Face::Tactical, 1}}},
         true,
         4,
         2,
         {},
         "",
         kDamage},
        {"EnemyShipBountyShipData",
         "tid.enemy.bountyship",
         {1, 2},
         false,
         {},
         false,
         4,
         1,
         {},
         "",
         "tid.enemy_effect.bountyship" + kDamage},
        {"EnemyShipHijackersData",
         "tid.enemy.hijackers",
         {4, 5},
         false,
         {{{Face::Commander, 2}}},
         false,
         4,
         2,
         {},
         "",
         kDamage},
        {"EnemyShipMeteoroidData",
         "tid.enemy.meteoroid",
         {1},
         false,
         {},
         false,
         4,
         5,
         {},
         "",
         "tid.enemy_effect.meteoroid" + kDamage},
        {"EnemyShipNebulaData",
         "tid.enemy.nebula",
         {1, 2, 3, 4, 5},
         false,
         {},
         false,
         3,
         0,
         {},
         "tid.enemy_effect.nebula_permanent",
         "tid.enemy_effect.nebula_destroyed"},
        {"EnemyMercenaryData",
         "tid.enemy.mercenary",
         {},
         false,
         {},
         false,
         3,
         0,
         {},
         "",
         "tid.enemy_effect.mercenary"},
        {"EnemyScoutingShipData",
         "tid.enemy.scoutingship",
         {},
         false,
         {},
         false,
         3,
         0,
         {},
         "",
         "tid.enemy_effect.scouthingship"},
        {"EnemyShipSolarWindsData",
         "tid.enemy.solarwinds",
         {2},
         false,
         {},
         false,
         -1,
         0,
         {},
         "",
         "tid.enemy_effect.solarwinds"},
    };
}
}  // namespace

// Creates each class by name and compares it with its row. A failed ASSERT ends the whole test, so
// a class that cannot be created hides the rows after it, while a failed EXPECT lets the loop go
// on.
TEST(ThreatCatalogue, EveryClassHasItsFixedValues) {
    std::vector<CatalogueRow> rows = Catalogue();
    ASSERT_EQ(rows.size(), 23u);
    // The loop walks the table and not the registry, so this count is what catches a class that is
    // registered but has no row. Adding a class means adding a row and raising both numbers.
    ASSERT_EQ(EnemyRegistry::Entries().size(), 23u);
    for (const CatalogueRow& row : rows) {
        SCOPED_TRACE(row.className);
        std::unique_ptr<EnemyData> enemy = EnemyRegistry::Create(row.className);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->ClassName(), row.className);
        EXPECT_EQ(enemy->GetName(), row.name);
        EXPECT_EQ(enemy->ActivationFaces(), row.faces);
        EXPECT_EQ(enemy->IsInternal(), row.internal);
        EXPECT_EQ(enemy->AwayMission().Missions(), row.missions);
        EXPECT_EQ(enemy->AwayMission().SendsRequirementsToInfirmary(), row.toInfirmary);
        auto* ship = dynamic_cast<EnemyShipData*>(enemy.get());
        // Holds in both directions: a row with hit points must be a ship, and a row with -1 must
        // not be.
        EXPECT_EQ(ship != nullptr, row.health >= 0);
        if (ship) {
            EXPECT_EQ(ship->Health(), row.health);
            EXPECT_EQ(ship->HealthMax(), row.health);
            EXPECT_EQ(ship->DamagePerActivation(), row.damage);
        } else {
            EXPECT_EQ(enemy->HealthText(), "");
            EXPECT_FALSE(enemy->CanBeDamaged());
            // Damage returns the points actually dealt, which is 0 for a threat that has no hit
            // points to lose.
            EXPECT_EQ(enemy->Damage(3), 0);
        }
        // Runs through None itself, so the test also covers a die without a face. It counts on
        // None having the highest value in the enum; a face placed after it would go untested.
        for (int f = 0; f <= static_cast<int>(Face::None); ++f) {
            Face face = static_cast<Face>(f);
            bool blocks = std::find(row.blocks.begin(), row.blocks.end(), face) != row.blocks.end();
            EXPECT_EQ(enemy->BlocksAssignmentOfFace(face), blocks) << f;
        }
        EXPECT_EQ(enemy->EffectPermanentText(), row.permanent);
        EXPECT_EQ(enemy->EffectPerTurnText(), row.perTurn);
        // A ship made without parameters has no hit points until its record gives them.
        EXPECT_EQ(enemy->IsDefeated(), row.health == 0);
        EXPECT_FALSE(enemy->IsInStasis());
    }
}

// Follows three kinds of threat through the questions asked about the threat die: one with faces,
// two without, and one that shows a face but never activates on it.
TEST(ThreatCatalogue, ThreatDieRulesFollowFacesAndStasis) {
    // Faces 4 and 3, no after-activation effect.
    auto distracted = EnemyRegistry::Create("EnemyDistractedData");
    EXPECT_FALSE(distracted->CanIgnoreThreatDie());
    EXPECT_TRUE(distracted->WillActivate(3));
    EXPECT_FALSE(distracted->WillActivate(5));
    EXPECT_TRUE(distracted->CanBeStasisBeamed());
    // The beam reports whether it took effect. From here until RoundFinished the threat ignores
    // the die, does not activate even on its own face 3 and cannot be beamed again, so the order
    // of these checks matters.
    EXPECT_TRUE(distracted->StasisBeam());
    EXPECT_FALSE(distracted->StasisBeam()) << "a second beam in the same phase";
    EXPECT_TRUE(distracted->CanIgnoreThreatDie());
    EXPECT_FALSE(distracted->WillActivate(3));
    EXPECT_FALSE(distracted->CanBeStasisBeamed());
    // Finishing the round lifts the stasis, and face 3 activates the threat again. The checks
    // after it would fail without this call.
    distracted->RoundFinished(3);
    EXPECT_FALSE(distracted->IsInStasis());
    EXPECT_TRUE(distracted->WillActivate(3));

    // No faces: never rolls the die; beamable only with an after-activation effect.
    auto dontPanic = std::make_unique<EnemyDontPanicData>();
    EXPECT_TRUE(dontPanic->CanIgnoreThreatDie());
    EXPECT_FALSE(dontPanic->CanBeStasisBeamed());
    // Also has no faces, yet it can be beamed, because its after-activation effect gives the beam
    // something to stop.
    auto mercenary = std::make_unique<EnemyMercenaryData>();
    EXPECT_TRUE(mercenary->CanIgnoreThreatDie());
    EXPECT_TRUE(mercenary->CanBeStasisBeamed());

    // Cloaked Threats never activates and never needs the die, though it shows face 2.
    auto cloaked = EnemyRegistry::Create("EnemyCloakedThreatsData");
    EXPECT_TRUE(cloaked->CanIgnoreThreatDie());
    EXPECT_FALSE(cloaked->WillActivate(2));
    // Instead of activating, the threat makes a rolled 2 be rolled again, so it has an effect on
    // the die although it ignores it for itself.
    EXPECT_TRUE(cloaked->ForcesThreatDieReroll(2));
    EXPECT_FALSE(cloaked->ForcesThreatDieReroll(0)) << "not rolled this pass";
    EXPECT_FALSE(cloaked->ForcesThreatDieReroll(3));
    cloaked->StasisBeam();
    EXPECT_FALSE(cloaked->ForcesThreatDieReroll(2)) << "stasis stops it for the phase";
}

// One ship goes through the whole sequence, so each step starts from the hit points the last one
// left: 2, healed by 1 stays 2, hit for 1 gives 1, healed by 5 gives 2, hit for 3 gives 0.
TEST(ThreatShip, HitPointsDamageHealAndUndo) {
    EnemyShipData ship("tid.enemy.spacepirates", 2, 2, {3, 6});
    EXPECT_TRUE(ship.CanBeDamaged());
    EXPECT_EQ(ship.HealthText(), "2");
    ship.Heal(1);
    EXPECT_EQ(ship.Health(), 2) << "healing at full hit points changes nothing";
    EXPECT_EQ(ship.Damage(1), 1);
    ship.Heal(5);
    EXPECT_EQ(ship.Health(), 2) << "healing stops at the maximum";
    // The result is capped by what is left, so callers can learn the real loss from it: 3 points
    // against 2 hit points return 2, and health stops at 0 instead of going to -1.
    EXPECT_EQ(ship.Damage(3), 2) << "a 3-point shot at 2 hit points deals 2";
    EXPECT_EQ(ship.Health(), 0);
    EXPECT_TRUE(ship.IsDefeated());
    EXPECT_FALSE(ship.CanBeDamaged());
    // Reaching 0 hit points leaves the object in place and marks it as waiting to be destroyed; it
    // can no longer be damaged or beamed.
    EXPECT_TRUE(ship.IsDestroyPending());
    EXPECT_FALSE(ship.CanBeStasisBeamed()) << "a defeated threat cannot be beamed";
}

// EnemyShipData has no name, faces or hit points of its own, so everything that tells one such
// ship from another has to come back from the record.
TEST(ThreatSavedForm, GenericShipTakesItsIdentityFromTheRecord) {
    EnemyData::SerializedEnemy record;
    record.ClassName = "EnemyShipData";
    record.ThreatName = "tid.enemy.spacepirates";
    record.ActivationFaces = {1, 3};
    record.HealthMax = 3;
    // Differs from the maximum on purpose of the check: a restore that filled current hit points
    // from the maximum would give 3 here and fail.
    record.HealthCurrent = 1;
    record.Damage = 2;
    // The second argument looks up dice by name. This record lists no mission dice, so null will
    // do.
    std::unique_ptr<EnemyData> enemy = EnemyData::DeserializeEnemy(record, nullptr);
    ASSERT_NE(enemy, nullptr);
    auto* ship = dynamic_cast<EnemyShipData*>(enemy.get());
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetName(), "tid.enemy.spacepirates");
    EXPECT_EQ(ship->ActivationFaces(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(ship->Health(), 1);
    EXPECT_EQ(ship->HealthMax(), 3);
    EXPECT_EQ(ship->DamagePerActivation(), 2);
    EXPECT_TRUE(ship->ShouldRunApperEffect());
    // Compares the complete record, so a field that is read but not written back, or the other way
    // round, shows up here.
    EXPECT_EQ(enemy->GenerateSerializedEnemy(), record);
}

// Walks the registry itself, so a newly registered class is covered without any change here. Each
// one is saved, restored and saved again, and the two records must be equal.
TEST(ThreatSavedForm, EveryClassRoundTripsAndSavesOnlyShipNumbers) {
    for (const EnemyRegistry::Entry& entry : EnemyRegistry::Entries()) {
        SCOPED_TRACE(entry.name);
        std::unique_ptr<EnemyData> original = entry.create();
        EnemyData::SerializedEnemy record = original->GenerateSerializedEnemy();
        EXPECT_EQ(record.ClassName, entry.name);
        bool ship = dynamic_cast<EnemyShipData*>(original.get()) != nullptr;
        // The hit point and damage fields belong to ships; other threats must leave them at 0 in
        // the record.
        if (!ship) {
            EXPECT_EQ(record.HealthMax, 0);
            EXPECT_EQ(record.HealthCurrent, 0);
            EXPECT_EQ(record.Damage, 0);
        }
        std::unique_ptr<EnemyData> restored = EnemyData::DeserializeEnemy(record, nullptr);
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->GenerateSerializedEnemy(), record);
    }
}

// The record's name and faces win over those the class starts with: 'tid.enemy.other' replaces
// 'tid.enemy.solarwinds', and face 5 replaces face 2. The threat still cannot be damaged after the
// restore.
TEST(ThreatSavedForm, SolarWindsKeepsItsDamageAndSavedValuesWin) {
    EnemyData::SerializedEnemy record;
    record.ClassName = "EnemyShipSolarWindsData";
    record.ThreatName = "tid.enemy.other";
    record.ActivationFaces = {5};
    std::unique_ptr<EnemyData> enemy = EnemyData::DeserializeEnemy(record, nullptr);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->GetName(), "tid.enemy.other");
    EXPECT_EQ(enemy->ActivationFaces(), (std::vector<int32_t>{5}));
    EXPECT_FALSE(enemy->CanBeDamaged());
}

TEST(ThreatSavedForm, MissionDiceAreRestoredByNameAndUnknownsRefused) {
    // Declared before the enemy that gets it assigned, so it is destroyed after that enemy.
    TestDie commander("ShipDie02", Face::Commander);
    // Stands in for the dice area: it knows one name and answers null for others, which is how a
    // missing die is reported to the restore.
    auto findDie = [&](const std::string& name) -> ShipDie* {
        return name == "ShipDie02" ? commander.die : nullptr;
    };
    EnemyData::SerializedEnemy record =
        EnemyRegistry::Create("EnemyShipHijackersData")->GenerateSerializedEnemy();
    record.MissionAssignedDice = {"ShipDie02"};
    std::unique_ptr<EnemyData> enemy = EnemyData::DeserializeEnemy(record, findDie);
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->IsAssignedToMission(*commander.die));
    // The restore also moves the die itself to the Mission state; nothing else in this test sets
    // it.
    EXPECT_EQ(commander.die->GetState(), ShipDie::State::Mission);
    // Hijackers need two Commanders and the record restored one, so there is room for another.
    EXPECT_TRUE(enemy->CanBeAssignedToMission(Face::Commander));
    EXPECT_EQ(enemy->GenerateSerializedEnemy().MissionAssignedDice,
              (std::vector<std::string>{"ShipDie02"}));

    // A die name that cannot be found refuses the whole enemy instead of restoring it with a die
    // short.
    record.MissionAssignedDice = {"ShipDie09"};
    EXPECT_EQ(EnemyData::DeserializeEnemy(record, findDie), nullptr);
    // Cleared first, so that the unknown die cannot be the cause of the next two refusals and the
    // class name alone decides them.
    record.MissionAssignedDice.clear();
    record.ClassName = "EnemyShipPirateData";
    EXPECT_EQ(EnemyData::DeserializeEnemy(record, findDie), nullptr);
    record.ClassName = "enemyshipdata";
    EXPECT_EQ(EnemyData::DeserializeEnemy(record, findDie), nullptr) << "names match exactly";
}

// Covers when a mission accepts a face and when it counts as fulfilled, for alternative sets, for
// a count above one, for two different faces and for no requirements.
TEST(ThreatAwayMission, AlternativeSetsAndCounts) {
    TestDie science("ShipDie01", Face::Science);
    TestDie medical("ShipDie02", Face::Medical);
    TestDie medical2("ShipDie03", Face::Medical);

    // Two AddRequirements calls make two alternatives, whereas two faces in one call, as in pair
    // below, must both be met.
    EnemyAwayMission either;  // {Science 1} or {Medical 1}
    either.AddRequirements({{Face::Science, 1}});
    either.AddRequirements({{Face::Medical, 1}});
    EXPECT_TRUE(either.CanBeAssigned(Face::Science));
    EXPECT_TRUE(either.CanBeAssigned(Face::Medical));
    EXPECT_FALSE(either.CanBeAssigned(Face::Tactical));
    // One Science die completes the first set, and the untouched Medical set does not hold the
    // mission back. Assigning also puts the die in the Mission state.
    either.Assign(*science.die);
    EXPECT_TRUE(either.IsFulfilled());
    EXPECT_EQ(science.die->GetState(), ShipDie::State::Mission);

    EnemyAwayMission twoMedical;
    twoMedical.AddRequirements({{Face::Medical, 2}});
    EXPECT_TRUE(twoMedical.CanBeAssigned(Face::Medical));
    twoMedical.Assign(*medical.die);
    // One of two Medical places is taken, so the face is still accepted; after the second die it
    // is refused and the mission is fulfilled.
    EXPECT_TRUE(twoMedical.CanBeAssigned(Face::Medical));
    EXPECT_FALSE(twoMedical.IsFulfilled());
    twoMedical.Assign(*medical2.die);
    EXPECT_FALSE(twoMedical.CanBeAssigned(Face::Medical));
    EXPECT_TRUE(twoMedical.IsFulfilled());
    // Taking back one of the two dice leaves 1 of 2, so the mission stops being fulfilled.
    twoMedical.UndoAssign(*medical.die);
    EXPECT_FALSE(twoMedical.IsDieAssigned(*medical.die));
    EXPECT_FALSE(twoMedical.IsFulfilled());

    TestDie commander("ShipDie04", Face::Commander);
    EnemyAwayMission pair;  // {Commander 1, Science 1}
    pair.AddRequirements({{Face::Commander, 1}, {Face::Science, 1}});
    pair.Assign(*commander.die);
    EXPECT_FALSE(pair.IsFulfilled());
    // The one Commander place is filled, so a second Commander is refused while Science is still
    // open.
    EXPECT_FALSE(pair.CanBeAssigned(Face::Commander));
    EXPECT_TRUE(pair.CanBeAssigned(Face::Science));

    // A mission without requirements takes no die and is never fulfilled; treating an empty list
    // as already met would complete threats that have no mission.
    EnemyAwayMission inert;
    EXPECT_FALSE(inert.CanBeAssigned(Face::Science));
    EXPECT_FALSE(inert.IsFulfilled());
}

// The static form checks a plain list of dice without assigning them to a mission. One Medical die
// cannot count twice towards Medical 2.
TEST(ThreatAwayMission, StaticTestUsesEachDieOnce) {
    TestDie a("ShipDie01", Face::Medical);
    std::vector<ShipDie*> dice = {a.die};
    EXPECT_FALSE(EnemyAwayMission::IsFulfilled({{Face::Medical, 2}}, dice));
    // A fresh list for the second call, because the function takes its list by reference and may
    // remove dice from it.
    std::vector<ShipDie*> again = {a.die};
    EXPECT_TRUE(EnemyAwayMission::IsFulfilled({{Face::Medical, 1}}, again));
    EXPECT_TRUE(again.empty()) << "the dice it used are taken from the list";
}

// Compares what becomes of the dice when a mission hands them back, with and without the infirmary
// flag.
TEST(ThreatAwayMission, ReturnedDiceGoBackOrToTheInfirmary) {
    TestDie tactical("ShipDie01", Face::Tactical);
    TestDie engineer("ShipDie02", Face::Engineering);
    EnemyAwayMission boarding;
    boarding.AddRequirements({{Face::Tactical, 1}});
    // Has to be set before the dice are returned, since it decides where they go.
    boarding.SetSendsRequirementsToInfirmary(true);
    boarding.Assign(*tactical.die);
    boarding.ReturnAssignedDice();
    EXPECT_EQ(tactical.die->GetState(), ShipDie::State::Infirmary);
    // A die sent to the infirmary loses its face, unlike one returned from a plain mission, which
    // ends up Used with its face unchanged.
    EXPECT_EQ(tactical.die->GetFace(), Face::None);

    EnemyAwayMission plain;
    plain.AddRequirements({{Face::Engineering, 1}});
    plain.Assign(*engineer.die);
    plain.ReturnAssignedDice();
    EXPECT_EQ(engineer.die->GetState(), ShipDie::State::Used);
    EXPECT_EQ(engineer.die->GetFace(), Face::Engineering) << "a mission die keeps its face";
}
