#pragma once

#include <optional>
#include <vector>

#include "persistence/AchievementStatus.h"
#include "platform/nrbf/NrbfResult.h"
#include "platform/nrbf/NrbfValue.h"

struct Platform;

// The achievements file "/achievements.save": a record graph whose root is the system's
// generic list of "AchievementStatus" (members `_items`, `_size`, `_version`); each element
// is a class record "AchievementStatus" of the game's library with `_achievement` (a nested
// enumeration record "Achievement" with "value__") and `_currentRepetitions` (Int32). The
// list's array has the capacity a list filled by adding would have; the slots past the count
// are null.
class AchievementRecords {
public:
    static constexpr const char* kElementClassName = "AchievementStatus";
    static constexpr const char* kEnumClassName = "Achievement";
    static constexpr const char* kFileName = "/achievements.save";

    static NrbfValue ToNrbf(const std::vector<AchievementStatus>& statuses);
    // The statuses of a decoded graph in list order; a failure when it is of another layout.
    // Values outside the enumeration are kept (a newer version may have written them).
    static NrbfResult<std::vector<AchievementStatus>> FromNrbf(const NrbfValue& root);

    // Replaces the file whole; logs "Data written to " and the path, or the failure.
    static bool Write(Platform& platform, const std::vector<AchievementStatus>& statuses);
    // The stored statuses: nothing when the file is missing, or (with one error line) when it
    // cannot be read. Logs "Data read from " and the path after a good read.
    static std::optional<std::vector<AchievementStatus>> Read(Platform& platform);
};
