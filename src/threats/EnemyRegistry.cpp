/*
 * Looks threat classes up in the catalog, by name to make a threat and by type to describe an
 * existing one. Both lookups go through hash maps built on first use from the catalog's entries.
 * The maps hold pointers into that list, so it must not change or move afterwards.
 */
#include "threats/EnemyRegistry.h"

#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "threats/EnemyData.h"

namespace {
// Asked for every threat of a saved game and every card the player looks at: maps, made once.
const std::unordered_map<std::string_view, const EnemyRegistry::Entry*>& ByName() {
    static const auto kByName = [] {
        // The keys are views of each entry's own name, so no text is copied; with a duplicate
        // name, emplace keeps the first entry.
        std::unordered_map<std::string_view, const EnemyRegistry::Entry*> map;
        for (const EnemyRegistry::Entry& entry : EnemyRegistry::Entries())
            map.emplace(entry.name, &entry);
        return map;
    }();
    return kByName;
}

const std::unordered_map<std::type_index, const EnemyRegistry::Entry*>& ByType() {
    static const auto kByType = [] {
        std::unordered_map<std::type_index, const EnemyRegistry::Entry*> map;
        for (const EnemyRegistry::Entry& entry : EnemyRegistry::Entries())
            map.emplace(entry.type, &entry);
        return map;
    }();
    return kByType;
}
}  // namespace

const std::vector<EnemyRegistry::Entry>& EnemyRegistry::Entries() {
    return ThreatCatalog::Entries();
}

std::unique_ptr<EnemyData> EnemyRegistry::Create(const std::string& className) {
    auto it = ByName().find(className);
    return it == ByName().end() ? nullptr : it->second->create();
}

const EnemyRegistry::Entry* EnemyRegistry::EntryOf(const EnemyData& enemy) {
    // typeid on the reference gives the object's concrete class, so a subclass of a listed class
    // is not found.
    auto it = ByType().find(std::type_index(typeid(enemy)));
    return it == ByType().end() ? nullptr : it->second;
}

std::string EnemyRegistry::NameOf(const EnemyData& enemy) {
    const Entry* entry = EntryOf(enemy);
    return entry ? entry->name : std::string();
}

bool EnemyRegistry::IsKnown(const std::string& className) {
    return ByName().count(className) != 0;
}
