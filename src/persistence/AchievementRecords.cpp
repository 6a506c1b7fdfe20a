#include "persistence/AchievementRecords.h"

#include <ctime>
#include <string>

#include "platform/IDataFolder.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

const std::string kGame(NrbfLibrary::kGame);

std::string TimeOfDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

// Whether a list's class names AchievementStatus as its element type, whatever its library.
bool IsStatusList(const std::string& className) {
    return NrbfList::IsListClassName(className) &&
           className.find(std::string("[[") + AchievementRecords::kElementClassName + ",") !=
               std::string::npos;
}

}  // namespace

int32_t AchievementRecords::GrownCapacity(int32_t count) {
    if (count <= 0) return 0;
    int32_t capacity = 4;
    while (capacity < count) capacity *= 2;
    return capacity;
}

NrbfValue AchievementRecords::ToNrbf(const std::vector<AchievementStatus>& statuses) {
    std::vector<NrbfValue> elements;
    elements.reserve(statuses.size());
    for (const AchievementStatus& status : statuses) {
        elements.push_back(NrbfValue::Object(
            NrbfClass(kElementClassName, kGame)
                .Add("_achievement", NrbfValue::Enum(kEnumClassName, kGame,
                                                     static_cast<int32_t>(status.Achievement())))
                .Add("_currentRepetitions", NrbfValue::Int32(status.Repetitions()))));
    }
    const auto count = static_cast<int32_t>(statuses.size());
    return NrbfList::Make(NrbfMemberType::Class(kElementClassName, kGame), std::move(elements),
                          {.capacity = GrownCapacity(count), .version = count});
}

NrbfResult<std::vector<AchievementStatus>> AchievementRecords::FromNrbf(const NrbfValue& root) {
    const NrbfClass* list = root.AsClass();
    if (list == nullptr || !IsStatusList(list->ClassName())) {
        return NrbfFailure{"the root is not a list of AchievementStatus"};
    }
    NrbfResult<std::span<const NrbfValue>> items = NrbfList::Items(*list);
    if (!items) return NrbfFailure{items.Error()};
    std::vector<AchievementStatus> statuses;
    statuses.reserve(items->size());
    for (size_t i = 0; i < items->size(); ++i) {
        const NrbfClass* status = (*items)[i].AsClass();
        const std::string where = "achievement status " + std::to_string(i);
        if (status == nullptr || status->ClassName() != kElementClassName) {
            return NrbfFailure{where + " is not an AchievementStatus"};
        }
        const NrbfClass* achievement = status->GetClass("_achievement");
        std::optional<int32_t> value = status->GetEnum("_achievement");
        std::optional<int32_t> repetitions = status->GetInt32("_currentRepetitions");
        if (achievement == nullptr || achievement->ClassName() != kEnumClassName || !value) {
            return NrbfFailure{where + " has no Achievement _achievement"};
        }
        if (!repetitions) return NrbfFailure{where + " has no Int32 _currentRepetitions"};
        statuses.emplace_back(static_cast<Achievement>(*value), *repetitions);
    }
    return statuses;
}

bool AchievementRecords::Write(Platform& platform, const std::vector<AchievementStatus>& statuses) {
    const std::string path = platform.dataFolder.PathOf(kFileName);
    NrbfResult<std::vector<uint8_t>> bytes = NrbfWriter::Write(ToNrbf(statuses));
    if (!bytes) {
        platform.log.Error("Could not write " + path + ": " + bytes.Error());
        return false;
    }
    if (!platform.dataFolder.Write(kFileName, *bytes)) {
        platform.log.Error("Could not write " + path + "; it keeps its earlier content");
        return false;
    }
    platform.log.Info("Data written to " + path + " at " + TimeOfDay());
    return true;
}

std::optional<std::vector<AchievementStatus>> AchievementRecords::Read(Platform& platform) {
    if (!platform.dataFolder.Exists(kFileName)) return std::nullopt;
    const std::string path = platform.dataFolder.PathOf(kFileName);
    std::optional<std::vector<uint8_t>> bytes = platform.dataFolder.Read(kFileName);
    if (!bytes) {
        platform.log.Error("Could not read " + path);
        return std::nullopt;
    }
    NrbfResult<NrbfValue> root = NrbfReader::Read(*bytes);
    if (!root) {
        platform.log.Error("Could not read " + path + ": " + root.Error());
        return std::nullopt;
    }
    NrbfResult<std::vector<AchievementStatus>> statuses = FromNrbf(*root);
    if (!statuses) {
        platform.log.Error("Could not read " + path + ": " + statuses.Error());
        return std::nullopt;
    }
    platform.log.Info("Data read from " + path);
    return std::move(*statuses);
}
