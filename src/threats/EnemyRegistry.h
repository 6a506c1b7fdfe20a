#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

class EnemyData;

// The 23 concrete threat classes by their short class name, each with its parameterless
// constructor. The names are part of the saved format: a saved threat names its class here.
class EnemyRegistry {
  public:
    using Factory = std::unique_ptr<EnemyData> (*)();
    struct Entry {
        const char* name;
        Factory create;
        std::type_index type;
    };

    // Every class, internal threats first, in a fixed order.
    static const std::vector<Entry>& Entries();
    // A new threat of the class named exactly `className`, or null for an unknown name.
    static std::unique_ptr<EnemyData> Create(const std::string& className);
    // The registered name of the threat's concrete class; empty for an unregistered class.
    static std::string NameOf(const EnemyData& enemy);
    static bool IsKnown(const std::string& className);
};
