/*
 * Builds the achievement configuration by laying the values of a JSON text over built-in entries.
 * Parse finds the array of entries, ParseEntry turns each into a configuration that starts from
 * DefaultEntry, and a last pass adds the achievements still absent. Trouble is gathered as lines
 * in `problems` and does not stop the work, so the caller decides how to report it. Defaults uses
 * the same DefaultEntry, which makes that function the one source of fallback values.
 */
#include "persistence/GameConfig.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

using nlohmann::json;

// Reads one entry, adding a line to `problems` for each value it cannot use; false when the
// entry as a whole cannot be used.
bool ParseEntry(const json& item, AchievementConfig& out, std::vector<std::string>& problems) {
    if (!item.is_object()) {
        problems.push_back("an entry that is not an object");
        return false;
    }
    // The name has to be settled first, because it selects the built-in entry that the other keys
    // override.
    auto name = item.find("Achievement");
    if (name == item.end() || !name->is_string()) {
        problems.push_back("an entry without an achievement name");
        return false;
    }
    std::optional<Achievement> achievement = AchievementFromName(name->get<std::string>());
    if (!achievement) {
        problems.push_back("an unknown achievement \"" + name->get<std::string>() + "\"");
        return false;
    }
    // Starting from the built-in entry means that a key which is absent or of the wrong type keeps
    // its built-in value. An entry naming only Won3HardGames still gets target 3 and
    // SkipPartialSync.
    out = GameConfig::DefaultEntry(*achievement);
    const std::string label = AchievementName(*achievement);
    // An absent key is normal and stays silent; a key of the wrong type adds a line but does not
    // reject the entry.
    auto text = [&](const char* key, std::string& field) {
        auto it = item.find(key);
        if (it == item.end()) return;
        if (it->is_string())
            field = it->get<std::string>();
        else
            problems.push_back(label + ": " + key + " is not a text");
    };
    auto flag = [&](const char* key, bool& field) {
        auto it = item.find(key);
        if (it == item.end()) return;
        if (it->is_boolean())
            field = it->get<bool>();
        else
            problems.push_back(label + ": " + key + " is not true or false");
    };
    text("Id", out.Id);
    text("Image", out.Image);
    flag("Repeatable", out.Repeatable);
    flag("SkipPartialSync", out.SkipPartialSync);
    auto target = item.find("TargetRepetitions");
    if (target != item.end()) {
        // A target below 1 would complete the achievement before any progress and divide the
        // percentages by zero: the entry keeps its built-in target instead.
        if (target->is_number_integer() && target->get<int64_t>() >= 1 &&
            target->get<int64_t>() <= INT32_MAX) {
            // The bounds were tested in 64 bits, so this narrowing cannot change the number. A
            // target written as 10.0 is parsed as floating point and ends up in the other branch.
            out.TargetRepetitions = static_cast<int32_t>(target->get<int64_t>());
        } else {
            problems.push_back(label + ": TargetRepetitions must be a whole number from 1");
        }
    }
    // True even when single values were reported above: the entry is usable with its built-in
    // values in their place.
    return true;
}

}  // namespace

AchievementConfig GameConfig::DefaultEntry(Achievement achievement) {
    AchievementConfig config;
    config.Achievement = achievement;
    const std::string name = AchievementName(achievement);
    // For Won3HardGames this gives the identifier "crewroll.achievement.Won3HardGames", provided
    // AchievementName returns the enumerator's own text.
    config.Id = "crewroll.achievement." + name;
    config.Image = "Achievements/" + name;
    switch (achievement) {
        case Achievement::Defeated10Threats:
            config.TargetRepetitions = 10;
            break;
        case Achievement::Defeated100Threats:
            config.TargetRepetitions = 100;
            break;
        case Achievement::Defeated1000Threats:
            config.TargetRepetitions = 1000;
            break;
        case Achievement::Won3HardGames:
            config.TargetRepetitions = 3;
            // The run of Hard victories starts again at every loss, so a partial online value
            // may belong to a run that has ended since.
            config.SkipPartialSync = true;
            break;
        default:
            config.TargetRepetitions = 1;
            break;
    }
    return config;
}

GameConfig GameConfig::Defaults() {
    GameConfig config;
    // Relies on the enumeration running without gaps from 0 to kAchievementCount - 1, as does the
    // filling pass in Parse.
    for (int32_t i = 0; i < kAchievementCount; ++i) {
        config.AchievementList.Achievements.push_back(DefaultEntry(static_cast<Achievement>(i)));
    }
    return config;
}

GameConfig GameConfig::Parse(std::string_view text, std::vector<std::string>& problems) {
    // The last argument turns exceptions off: a syntax error gives a discarded value, which is not
    // an object and so leaves `entries` null.
    json doc = json::parse(text, nullptr, false);
    const json* entries = nullptr;
    if (doc.is_object()) {
        auto list = doc.find("AchievementList");
        if (list != doc.end() && list->is_object()) {
            auto achievements = list->find("Achievements");
            // `entries` points into `doc`, which must stay alive and unmodified until the loop
            // over it is done.
            if (achievements != list->end() && achievements->is_array()) entries = &*achievements;
        }
    }
    if (!entries) {
        problems.push_back(doc.is_discarded() ? "the text is not valid JSON"
                                              : "no AchievementList.Achievements array");
        // The built-in configuration replaces everything, so a LeaderboardId in the same text is
        // ignored too.
        return Defaults();
    }

    GameConfig config;
    auto leaderboard = doc.find("LeaderboardId");
    if (leaderboard != doc.end()) {
        if (leaderboard->is_string() && !leaderboard->get<std::string>().empty()) {
            config.LeaderboardId = leaderboard->get<std::string>();
        } else {
            problems.push_back("LeaderboardId is not a non-empty text");
        }
    }
    std::vector<AchievementConfig>& list = config.AchievementList.Achievements;
    for (const json& item : *entries) {
        AchievementConfig entry;
        if (!ParseEntry(item, entry, problems)) continue;
        // The first entry for an achievement wins; later ones are reported and dropped.
        if (config.AchievementList.Find(entry.Achievement)) {
            problems.push_back(AchievementName(entry.Achievement) + " is configured twice");
            continue;
        }
        list.push_back(std::move(entry));
    }
    // Added entries follow the configured ones, so the list is in the order of the text and then
    // of the enumeration; look entries up with Find, not by index. A misspelled name causes two
    // lines: one for the unknown name and one for the achievement it left missing.
    for (int32_t i = 0; i < kAchievementCount; ++i) {
        auto achievement = static_cast<Achievement>(i);
        if (config.AchievementList.Find(achievement)) continue;
        problems.push_back(AchievementName(achievement) + " is missing");
        list.push_back(DefaultEntry(achievement));
    }
    return config;
}
