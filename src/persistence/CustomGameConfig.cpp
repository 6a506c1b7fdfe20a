#include "persistence/CustomGameConfig.h"

#include "persistence/SerializationManager.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"

CustomGameConfig CustomGameConfig::Deserialize(Platform& platform) {
    return SerializationManager::DeserializeData<CustomGameConfig>(platform, kFileName)
        .value_or(CustomGameConfig{});
}

bool CustomGameConfig::Serialize(Platform& platform) const {
    return SerializationManager::SerializeData<CustomGameConfig>(platform, *this, kFileName);
}

NrbfValue CustomGameConfig::ToNrbf(const CustomGameConfig& config) {
    const std::string game(NrbfLibrary::kGame);
    std::vector<NrbfValue> excluded;
    excluded.reserve(config.ExcludedEnemies.size());
    for (const std::string& name : config.ExcludedEnemies)
        excluded.push_back(NrbfValue::String(name));
    // The panel fills the list by adding, one exclusion at a time.
    const auto count = static_cast<int32_t>(excluded.size());
    NrbfValue list =
        NrbfList::Make(NrbfMemberType::String(), std::move(excluded),
                       {.capacity = SerializationManager::GrownCapacity(count), .version = count});
    return NrbfValue::Object(
        NrbfClass(kClassName, game)
            .Add("Difficulty", NrbfValue::Enum(SerializationManager::kDifficultyClassName, game,
                                               static_cast<int32_t>(config.Difficulty)))
            .Add("ExcludedEnemies", std::move(list))
            .Add("NDontPanics", NrbfValue::Int32(config.NDontPanics))
            .Add("NTotalThreats", NrbfValue::Int32(config.NTotalThreats))
            .Add("NInitialThreats", NrbfValue::Int32(config.NInitialThreats))
            .Add("SuddenDeath", NrbfValue::Boolean(config.SuddenDeath)));
}

NrbfResult<CustomGameConfig> CustomGameConfig::FromNrbf(const NrbfValue& root) {
    const NrbfClass* record = root.AsClass();
    if (record == nullptr || record->ClassName() != kClassName) {
        return NrbfFailure{std::string("the root is not a ") + kClassName};
    }
    SerializationManager::MemberReader r(*record, "the custom-game parameters");
    CustomGameConfig config;
    config.Difficulty = static_cast<GameSettings::Difficulty>(r.Enum(
        "Difficulty", SerializationManager::kDifficultyClassName, GameSettings::kDifficultyCount));
    r.StringList("ExcludedEnemies", config.ExcludedEnemies);
    config.NDontPanics = r.Int32("NDontPanics");
    config.NTotalThreats = r.Int32("NTotalThreats");
    config.NInitialThreats = r.Int32("NInitialThreats");
    config.SuddenDeath = r.Boolean("SuddenDeath");
    if (!r.Ok()) return NrbfFailure{r.Error()};
    return config;
}
