/*
 * Feeds saved-game files to the loader together with the resume check and expects either a record
 * the game can go on from or none at all. The tests take a good reference, change it as bytes or
 * as fields, write it to the test device and load it. Byte edits probe decoding and check
 * together, while field edits are encoded again, so that a refusal is about the values. Several
 * limits are tried from both sides, with values just refused and values still accepted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "game/SavedGameCheck.h"
#include "persistence/SaveFileTestSupport.h"
#include "threats/internal/EnemyInvadersData.h"

namespace {

using Face = ShipDie::Face;
using State = ShipDie::State;

// Saved games read as the game scene reads them: through the file and the resume check.
class SavedGameCheckTest : public SaveFileTest {
protected:
    std::optional<SerializedGame> Load() {
        return SerializationManager::LoadSavedData(device.platform,
                                                   &SavedGameCheck::CheckResumable);
    }
    void ExpectNotResumed(const std::vector<uint8_t>& bytes, const std::string& what) {
        ExpectNoSavedGame(bytes, what, &SavedGameCheck::CheckResumable);
    }
};

// The seed is fixed, so each run tries the same 4000 files and a failing case number can be
// reproduced. A file gets 1 to 4 edits, applied one on top of the other.
TEST_F(SavedGameCheckTest, RandomlyCorruptedFilesAreNoSavedGameOrAResumableOne) {
    const std::vector<uint8_t> reference = ReferenceBytes("game.save");
    std::mt19937 random(20261223);
    int broken = 0;
    int decoded = 0;
    for (int i = 0; i < 4000; ++i) {
        std::vector<uint8_t> bytes = reference;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // Taken from the current size, which earlier deletions and insertions may have
            // changed; a stale size could point past the end.
            const size_t at = random() % bytes.size();
            // Overwrites a byte, flips one bit, deletes or inserts. The last two shift the bytes
            // that follow, while an overwrite may happen to put back the same value and change
            // nothing.
            switch (random() % 4) {
                case 0:
                    bytes[at] = static_cast<uint8_t>(random());
                    break;
                case 1:
                    bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                    break;
                case 2:
                    bytes.erase(bytes.begin() + static_cast<long>(at));
                    break;
                default:
                    bytes.insert(bytes.begin() + static_cast<long>(at),
                                 static_cast<uint8_t>(random()));
                    break;
            }
        }
        Put(bytes);
        std::optional<SerializedGame> game = Load();
        // Exactly one line is logged for a load, whether it succeeds or not.
        ASSERT_EQ(Lines(device), 1u) << "case " << i;
        if (game) {
            // A change the format cannot notice (a number, a byte past the end): the record
            // still passes every check a resumed game relies on.
            ++decoded;
            EXPECT_EQ(SavedGameCheck::CheckResumable(*game), "") << "case " << i;
            EXPECT_TRUE(device.log.Captured().front().starts_with("Data read from")) << i;
        } else {
            ++broken;
        }
        // Loading must leave the file as it was, even when the game is refused.
        ASSERT_EQ(File(), bytes) << "case " << i;
    }
    // Keeps the test from passing on edits that hardly matter: more than half of the 4000 files
    // must be refused. The decoded count is only recorded, not checked.
    EXPECT_GT(broken, 2000);
    RecordProperty("decoded", decoded);
}

TEST_F(SavedGameCheckTest, RecordsThatCannotBeResumedAreNoSavedGame) {
    // The untouched record has to pass first, otherwise the refusals below would prove nothing.
    ASSERT_EQ(SavedGameCheck::CheckResumable(FullGame()), "");
    auto changed = [](auto change) {
        SerializedGame g = FullGame();
        change(g);
        return Encode(g);
    };
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"five dice", changed([](SerializedGame& g) { g.ShipDice.pop_back(); })},
        {"seven dice", changed([](SerializedGame& g) { g.ShipDice.push_back({}); })},
        {"an unknown threat class",
         changed([](SerializedGame& g) { g.EnemiesPending[4].ClassName = "EnemyTeapotData"; })},
        {"an unknown crew die", changed([](SerializedGame& g) {
             // Crew dice are named from ShipDie01 and a record holds six, so no die answers to
             // this name.
             g.EnemiesActive[0].MissionAssignedDice = {"ShipDie07"};
         })},
        {"a die on two missions", changed([](SerializedGame& g) {
             g.EnemiesActive[2].MissionAssignedDice = {"ShipDie02"};
         })},
        {"a mission die in the deck", changed([](SerializedGame& g) {
             g.EnemiesPending[0].MissionAssignedDice = {"ShipDie01"};
         })},
    };
    for (const auto& [what, file] : cases) ExpectNotResumed(file, what);
}

// Invaders (two Tactical dice win their mission) in place of the last board threat, with the
// first `dice` crew dice on the mission showing Tactical.
void InvadersOnBoard(SerializedGame& g, int dice) {
    // The reference stays valid because the vector isn't resized; the threat is replaced in place.
    // The board must hold at least one threat, and `dice` can't exceed the crew dice in the
    // record.
    EnemyData::SerializedEnemy& invaders = g.EnemiesActive.back();
    invaders = EnemyInvadersData().GenerateSerializedEnemy();
    // Frees the dice of the other missions first; a die listed on two missions would be refused
    // for that reason instead.
    for (auto& enemy : g.EnemiesActive) enemy.MissionAssignedDice.clear();
    for (int i = 0; i < dice; ++i) {
        invaders.MissionAssignedDice.push_back("ShipDie0" + std::to_string(i + 1));
        // Die and mission must agree: with `dice` = 2, entries 0 and 1 of ShipDice go with the
        // names ShipDie01 and ShipDie02.
        g.ShipDice[static_cast<size_t>(i)] = {Face::Tactical, State::Mission};
    }
}

TEST_F(SavedGameCheckTest, ValuesOutsideWhatAGameCanReachAreNoSavedGame) {
    using Change = std::function<void(SerializedGame&)>;
    // The reference holds 3 threats on the board (a 2/3 ship first) and 2 in the deck (a 2/2
    // ship last), hull 5, shields 2 online, Medium, round 7, 42 threats in all.
    auto ship = [](SerializedGame& g) -> EnemyData::SerializedEnemy& { return g.EnemiesActive[0]; };
    auto stats = [](SerializedGame& g) -> GameStats& { return *g.GameStats; };
    // Some changes lie just past an edge: hull 9 of 8, shields 5 of 4, 4 hit points of 3, and 4
    // threats in all when 3 + 2 = 5 are in play. A round number of INT32_MAX would overflow at the
    // next increment.
    const std::vector<std::pair<std::string, Change>> refused = {
        {"hull 0", [](SerializedGame& g) { g.ShipHpHull = 0; }},
        {"a negative hull", [](SerializedGame& g) { g.ShipHpHull = -3; }},
        {"hull above its maximum", [](SerializedGame& g) { g.ShipHpHull = 9; }},
        {"negative shields", [](SerializedGame& g) { g.ShipHpShield = -1; }},
        {"shields above their maximum", [](SerializedGame& g) { g.ShipHpShield = 5; }},
        {"shield points while offline", [](SerializedGame& g) { g.ShieldOnline = false; }},
        {"round 0", [](SerializedGame& g) { g.RoundNumber = 0; }},
        {"a negative round", [](SerializedGame& g) { g.RoundNumber = -4; }},
        {"the last round an int holds", [](SerializedGame& g) { g.RoundNumber = INT32_MAX; }},
        {"a negative threat total", [](SerializedGame& g) { g.TotalEnemies = -1; }},
        {"fewer threats in all than in play", [](SerializedGame& g) { g.TotalEnemies = 4; }},
        {"a threat total beyond any deck", [](SerializedGame& g) { g.TotalEnemies = INT32_MAX; }},
        {"the tutorial's difficulty",
         [](SerializedGame& g) { g.Difficulty = GameSettings::Difficulty::Tutorial; }},
        {"a ship without hit points", [&](SerializedGame& g) { ship(g).HealthCurrent = 0; }},
        {"negative hit points", [&](SerializedGame& g) { ship(g).HealthCurrent = -2; }},
        {"more hit points than its maximum", [&](SerializedGame& g) { ship(g).HealthCurrent = 4; }},
        {"a maximum beyond any ship", [&](SerializedGame& g) { ship(g).HealthMax = INT32_MAX; }},
        {"negative damage", [&](SerializedGame& g) { ship(g).Damage = -1; }},
        {"damage beyond any ship", [&](SerializedGame& g) { ship(g).Damage = INT32_MAX; }},
        {"a ship in the deck without hit points",
         [](SerializedGame& g) { g.EnemiesPending[1].HealthCurrent = 0; }},
        {"an activation face 0",
         [&](SerializedGame& g) {
             ship(g).ActivationFaces = {0, 3};
         }},
        {"an activation face 7",
         [](SerializedGame& g) { g.EnemiesActive[2].ActivationFaces = {7}; }},
        {"negative damage taken", [&](SerializedGame& g) { stats(g).DamageTaken = -1; }},
        {"a negative round counter", [&](SerializedGame& g) { stats(g).RoundDamageTaken = -3; }},
        {"a counter beyond any game",
         [&](SerializedGame& g) { stats(g).ShieldRecharges = INT32_MAX; }},
        {"a negative duration", [&](SerializedGame& g) { stats(g).GameDuration = -1.0f; }},
        {"a duration that is no number",
         [&](SerializedGame& g) {
             // Ordered comparisons with NaN are false, so a test for less than 0 alone would let
             // it through.
             stats(g).GameDuration = std::numeric_limits<float>::quiet_NaN();
         }},
        {"an endless duration",
         [&](SerializedGame& g) {
             // Infinity passes a lower bound and isn't NaN, so refusing it takes a condition of
             // its own.
             stats(g).GameDuration = std::numeric_limits<float>::infinity();
         }},
        {"a mission its dice complete", [](SerializedGame& g) { InvadersOnBoard(g, 2); }},
    };
    for (const auto& [what, change] : refused) {
        SerializedGame game = ReferenceGame();
        change(game);
        ExpectNotResumed(Encode(game), what);
        // Ties the refusal to the resume check, rather than to a file that failed to decode.
        EXPECT_TRUE(device.log.HasCaptured("the game cannot be resumed: ")) << what;
    }

    // The edges a game reaches still resume.
    const std::vector<std::pair<std::string, Change>> accepted = {
        {"as written", [](SerializedGame&) {}},
        {"hull 1, shields 0",
         [](SerializedGame& g) {
             g.ShipHpHull = 1;
             g.ShipHpShield = 0;
         }},
        {"hull and shields full",
         [](SerializedGame& g) {
             g.ShipHpHull = 8;
             g.ShipHpShield = 4;
         }},
        {"shields offline",
         [](SerializedGame& g) {
             // Both fields have to change: going offline with the reference's 2 points left is
             // refused above.
             g.ShipHpShield = 0;
             g.ShieldOnline = false;
         }},
        {"round 1", [](SerializedGame& g) { g.RoundNumber = 1; }},
        {"the last round",
         [](SerializedGame& g) { g.RoundNumber = SavedGameCheck::kMaxRoundNumber; }},
        {"every threat in play", [](SerializedGame& g) { g.TotalEnemies = 5; }},
        {"a ship with 1 hit point", [&](SerializedGame& g) { ship(g).HealthCurrent = 1; }},
        {"the custom difficulty",
         [](SerializedGame& g) { g.Difficulty = GameSettings::Difficulty::Custom; }},
        {"no statistics", [](SerializedGame& g) { g.GameStats.reset(); }},
        {"a mission one die short", [](SerializedGame& g) { InvadersOnBoard(g, 1); }},
        {"threats only in the deck", [](SerializedGame& g) { g.EnemiesActive.clear(); }},
        {"threats only on the board", [](SerializedGame& g) { g.EnemiesPending.clear(); }},
    };
    for (const auto& [what, change] : accepted) {
        SerializedGame game = ReferenceGame();
        change(game);
        Put(Encode(game));
        // An empty result compares unequal to the game, so this also proves that it loaded. The
        // whole record must come back, not just the changed field.
        EXPECT_EQ(Load(), game) << what;
        EXPECT_FALSE(device.log.HasCaptured("Could not read")) << what;
    }
}

}  // namespace
