#include "ui/PopupTemplates.h"

#include <map>

#include "ui/PopupPaths.h"
#include "ui/PopupYesNo.h"

namespace {

using Table = std::map<std::string, PopupTemplates::Factory, std::less<>>;

// The templates of the game's popups. Built on first use, so no registration depends on the
// order in which the linker brings in object files.
Table& Templates() {
    static Table table = {
        {PopupPaths::YesNo, &PopupYesNo::BuildTemplate},
    };
    return table;
}

}  // namespace

void PopupTemplates::Register(const std::string& name, Factory factory) {
    Templates()[name] = std::move(factory);
}

const PopupTemplates::Factory* PopupTemplates::Find(std::string_view name) {
    Table& table = Templates();
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

std::vector<std::string> PopupTemplates::Names() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : Templates()) names.push_back(name);
    return names;
}
