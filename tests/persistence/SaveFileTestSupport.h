#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "persistence/AchievementTestSupport.h"
#include "persistence/SerializationManager.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"
#include "threats/ThreatArea.h"

// Saved-game records and files for the tests of the saved game's file and of which saved games
// can be resumed.

inline std::vector<uint8_t> Encode(const SerializedGame& game) {
    auto bytes = NrbfWriter::Write(SerializationManager::ToNrbf(game));
    EXPECT_TRUE(bytes) << bytes.Error();
    return bytes ? *bytes : std::vector<uint8_t>{};
}

inline NrbfResult<SerializedGame> Decode(const std::vector<uint8_t>& bytes) {
    auto root = NrbfReader::Read(bytes);
    if (!root) return NrbfFailure{root.Error()};
    return SerializationManager::FromNrbf(*root);
}

// A full game: the standard deck's records, three of them on the board with a die on a
// mission, every face and state among the dice.
inline SerializedGame FullGame() {
    using Face = ShipDie::Face;
    using State = ShipDie::State;
    SerializedGame game;
    game.RandomState = {-1, 2, INT32_MIN, INT32_MAX};
    game.RoundNumber = 12;
    game.TotalEnemies = 38;
    game.ShipHpHull = 3;
    game.ShipHpShield = 0;
    game.ShieldOnline = false;
    game.Difficulty = GameSettings::Difficulty::Custom;
    game.GameStats = std::make_shared<GameStats>(true);
    game.GameStats->DamageTaken = 17;
    game.GameStats->GameDuration = 1234.5678f;
    game.GameStats->RoundDamageTaken = 3;
    std::vector<EnemyData::SerializedEnemy> deck =
        ThreatArea::SerializeEnemies(ThreatArea::BuildStandardDeck());
    game.EnemiesActive.assign(deck.begin(), deck.begin() + 3);
    game.EnemiesActive[1].MissionAssignedDice = {"ShipDie04", "ShipDie02"};
    game.EnemiesPending.assign(deck.begin() + 3, deck.end());
    game.ShipDice = {{Face::Commander, State::Used},    {Face::Engineering, State::Mission},
                     {Face::Medical, State::Infirmary}, {Face::Scanner, State::Scanner},
                     {Face::None, State::Mission},      {Face::Tactical, State::Distracted}};
    game.SuddenDeath = true;
    return game;
}

// The reference save as the game reads it, for changes one value at a time.
inline SerializedGame ReferenceGame() {
    auto game = Decode(ReferenceBytes("game.save"));
    EXPECT_TRUE(game) << game.Error();
    return game ? *game : SerializedGame{};
}

// How many lines the log captured since the last clear.
inline size_t Lines(const TestPlatform& device) {
    return device.log.Captured().size();
}

// The saved-game file of an in-memory device.
class SaveFileTest : public ::testing::Test {
protected:
    void Put(const std::vector<uint8_t>& bytes) {
        device.dataFolder.Write(SerializationManager::kFileName, bytes);
        device.log.ClearCaptured();
    }
    std::vector<uint8_t> File() const {
        return device.dataFolder.Read(SerializationManager::kFileName)
            .value_or(std::vector<uint8_t>{});
    }
    // Loads a file that must not be resumed: nothing, one error line, the file left as it was.
    void ExpectNoSavedGame(const std::vector<uint8_t>& bytes, const std::string& what,
                           const SerializationManager::ResumeCheck& canResume = {}) {
        Put(bytes);
        EXPECT_EQ(SerializationManager::LoadSavedData(device.platform, canResume), std::nullopt)
            << what;
        ASSERT_EQ(Lines(device), 1u) << what;
        const std::string& line = device.log.Captured().front();
        EXPECT_TRUE(line.starts_with("Could not read memory:/game.save: ")) << what << ": " << line;
        EXPECT_EQ(File(), bytes) << what;
    }

    TestPlatform device;
};
