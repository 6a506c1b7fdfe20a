/*
 * Maps the parameters of a custom game to a record and back, and guards what comes in from the
 * file. FromNrbf works in stages on one MemberReader that gathers failures: it measures the
 * exclusions, copies the members, then checks ranges and repeats. Both Deserialize forms turn a
 * refusal into the default record, so their callers get a usable configuration in every case. Only
 * the form with known threats compares the excluded names with an outside list.
 */
#include "persistence/CustomGameConfig.h"

#include <algorithm>

#include "persistence/SerializationManager.h"
#include "platform/IDataFolder.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfList.h"

namespace {
// Both bounds are inclusive. A value outside them is recorded in the reader and nothing is
// returned, so the caller has to test `r.Ok()` afterwards. An NTotalThreats of 37 gives
// "NTotalThreats is 37, outside 1 to 36".
void CheckRange(SerializationManager::MemberReader& r, const char* name, int32_t value, int32_t min,
                int32_t max) {
    if (value < min || value > max) {
        r.Fail(r.Where() + ": " + name + " is " + std::to_string(value) + ", outside " +
               std::to_string(min) + " to " + std::to_string(max));
    }
}
}  // namespace

CustomGameConfig CustomGameConfig::Deserialize(Platform& platform) {
    return SerializationManager::DeserializeData<CustomGameConfig>(platform, kFileName)
        .value_or(CustomGameConfig{});
}

CustomGameConfig CustomGameConfig::Deserialize(Platform& platform,
                                               std::span<const std::string> knownThreats) {
    CustomGameConfig config = Deserialize(platform);
    // One unknown name discards the entire record, not just that exclusion. With an empty
    // `knownThreats`, only a record without exclusions passes.
    for (const std::string& name : config.ExcludedEnemies) {
        if (std::find(knownThreats.begin(), knownThreats.end(), name) == knownThreats.end()) {
            platform.log.Error("Could not read " + platform.dataFolder.PathOf(kFileName) +
                               ": the excluded threat \"" + name +
                               "\" is none that a custom game offers");
            return CustomGameConfig{};
        }
    }
    return config;
}

// The values are not checked against the limits on the way out. A caller must keep to them, since
// FromNrbf refuses such a record at the next read.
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
    // The count was taken before this call because `excluded` is moved from here, and its size
    // could no longer be relied on.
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
    // Counted and measured before anything is copied: every element may refer to one long
    // text, so a list is only as cheap as its count and lengths.
    const std::span<const NrbfValue> excludedItems = r.List("ExcludedEnemies");
    // Exactly 28 exclusions pass and 29 fail.
    if (excludedItems.size() > kMaxExcludedEnemies) {
        r.Fail(r.Where() + ": " + std::to_string(excludedItems.size()) +
               " excluded threats, more than the " + std::to_string(kMaxExcludedEnemies) +
               " a custom game offers");
    }
    for (const NrbfValue& item : excludedItems) {
        const std::string* name = item.AsString();
        // An item that is not text is passed over here, as this loop only measures lengths.
        // Testing `r.Ok()` first keeps a later item from reporting on top of an earlier failure.
        if (r.Ok() && name != nullptr && name->size() > kMaxThreatKeyBytes) {
            r.Fail(r.Where() + ": an excluded threat's name of " + std::to_string(name->size()) +
                   " bytes");
        }
    }
    if (r.Ok()) r.StringList("ExcludedEnemies", config.ExcludedEnemies);
    config.NDontPanics = r.Int32("NDontPanics");
    config.NTotalThreats = r.Int32("NTotalThreats");
    config.NInitialThreats = r.Int32("NInitialThreats");
    config.SuddenDeath = r.Boolean("SuddenDeath");
    // Stop before the range checks: after a failed read the fields may not hold what the file
    // says, and complaints about them would mislead.
    if (!r.Ok()) return NrbfFailure{r.Error()};

    CheckRange(r, "NTotalThreats", config.NTotalThreats, kMinTotalThreats, kMaxTotalThreats);
    CheckRange(r, "NInitialThreats", config.NInitialThreats, kMinInitialThreats,
               kMaxInitialThreats);
    CheckRange(r, "NDontPanics", config.NDontPanics, kMinDontPanics, kMaxDontPanics);
    const std::vector<std::string>& excluded = config.ExcludedEnemies;
    for (auto it = excluded.begin(); r.Ok() && it != excluded.end(); ++it) {
        // The search covers only the names before `it` and returns `it` when none is equal. For
        // "a", "b", "a" the third step finds the first "a", so the record is refused. The cap of
        // 28 names keeps this pairwise comparison short.
        if (it->empty() || std::find(excluded.begin(), it, *it) != it) {
            r.Fail(r.Where() + ": the excluded threat \"" + *it + "\" is empty or repeated");
        }
    }
    if (!r.Ok()) return NrbfFailure{r.Error()};
    return config;
}
