#pragma once

#include <cstdint>
#include <optional>

#include "platform/nrbf/NrbfResult.h"
#include "platform/nrbf/NrbfValue.h"

struct Platform;

// The best-score file "/highscore.save": a record graph whose root is the class
// "HighScoreManager+HighScoreData" of the game's library with the one Int32 member
// "HighScore".
class HighScoreRecord {
public:
    static constexpr const char* kClassName = "HighScoreManager+HighScoreData";
    static constexpr const char* kFileName = "/highscore.save";

    static NrbfValue ToNrbf(int32_t highScore);
    // The held best of a decoded graph; a failure when the graph is of another layout.
    static NrbfResult<int32_t> FromNrbf(const NrbfValue& root);

    // Replaces the file whole; logs "Data written to " and the path, or the failure.
    static bool Write(Platform& platform, int32_t highScore);
    // The stored best: nothing when the file is missing, or (with one error line) when it
    // cannot be read. Logs "Data read from " and the path after a good read.
    static std::optional<int32_t> Read(Platform& platform);
};
