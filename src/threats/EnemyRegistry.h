#pragma once

#include <memory>
#include <string>
#include <vector>

#include "threats/ThreatCatalog.h"

class EnemyData;

// The threat classes of the catalog by their short class name and by their type. The names
// are part of the saved format: a saved threat names its class here.
class EnemyRegistry {
public:
    using Factory = ThreatCatalog::Factory;
    using Entry = ThreatCatalog::Entry;

    // Every class, in the catalog's order.
    static const std::vector<Entry>& Entries();
    // A new threat of the class named exactly `className`, or null for an unknown name.
    static std::unique_ptr<EnemyData> Create(const std::string& className);
    // The catalog entry of the threat's concrete class; null for a class outside it.
    static const Entry* EntryOf(const EnemyData& enemy);
    // The registered name of the threat's concrete class; empty for an unregistered class.
    static std::string NameOf(const EnemyData& enemy);
    static bool IsKnown(const std::string& className);
};
