/*
 * Converts achievement statuses to a record graph and back, and passes them to
 * SerializationManager for storing and loading. ToNrbf and FromNrbf mirror each other: the class
 * names and member names written by one are the ones the other insists on, so both must change
 * together. Reading is all or nothing: the first element of the wrong form turns the whole result
 * into a failure. No state is kept between calls.
 */
#include "persistence/AchievementRecords.h"

#include <string>

#include "persistence/SerializationManager.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"

namespace {

const std::string kGame(NrbfLibrary::kGame);

// Whether a list's class names AchievementStatus as its element type, whatever its library.
bool IsStatusList(const std::string& className) {
    // The brackets before the name and the comma after it pin both ends: "[[AchievementStatus,"
    // matches, while an element type whose name merely starts or ends with that text does not.
    return NrbfList::IsListClassName(className) &&
           className.find(std::string("[[") + AchievementRecords::kElementClassName + ",") !=
               std::string::npos;
}

}  // namespace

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
    // Every add to such a list raises its version by one, so a list filled with 5 statuses carries
    // version 5, the same number as its count.
    const auto count = static_cast<int32_t>(statuses.size());
    return NrbfList::Make(
        NrbfMemberType::Class(kElementClassName, kGame), std::move(elements),
        {.capacity = SerializationManager::GrownCapacity(count), .version = count});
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
        // The index counts from 0, so a failure naming "achievement status 2" means the third
        // element.
        const std::string where = "achievement status " + std::to_string(i);
        if (status == nullptr || status->ClassName() != kElementClassName) {
            return NrbfFailure{where + " is not an AchievementStatus"};
        }
        // The member is fetched twice: as a class record to compare its class name, and as an
        // enumeration to get its number.
        const NrbfClass* achievement = status->GetClass("_achievement");
        std::optional<int32_t> value = status->GetEnum("_achievement");
        std::optional<int32_t> repetitions = status->GetInt32("_currentRepetitions");
        if (achievement == nullptr || achievement->ClassName() != kEnumClassName || !value) {
            return NrbfFailure{where + " has no Achievement _achievement"};
        }
        if (!repetitions) return NrbfFailure{where + " has no Int32 _currentRepetitions"};
        statuses.emplace_back(static_cast<Achievement>(*value), *repetitions);
    }
    // An empty list gives an empty vector, which is a success and not a failure.
    return statuses;
}

bool AchievementRecords::Write(Platform& platform, const std::vector<AchievementStatus>& statuses) {
    return SerializationManager::SerializeData<AchievementRecords>(platform, statuses, kFileName);
}

std::optional<std::vector<AchievementStatus>> AchievementRecords::Read(Platform& platform) {
    return SerializationManager::DeserializeData<AchievementRecords>(platform, kFileName);
}
