/*
 * Keeps popup factories in a map by name, seeded with the yes/no one and extended through
 * Register.
 */
#include "ui/PopupTemplates.h"

#include "ui/PopupPaths.h"
#include "ui/PopupYesNo.h"

PopupTemplates::PopupTemplates() {
    // The question popup belongs to the popup stack itself (PopupController::ShowPopupYesNo).
    Register(PopupPaths::YesNo, &PopupYesNo::BuildTemplate);
}

void PopupTemplates::Register(const std::string& name, Factory factory) {
    _templates[name] = std::move(factory);
}

const PopupTemplates::Factory* PopupTemplates::Find(std::string_view name) const {
    // The map's std::less<> compares a string_view with the keys directly, so a lookup builds no
    // temporary string.
    auto it = _templates.find(name);
    return it == _templates.end() ? nullptr : &it->second;
}

std::vector<std::string> PopupTemplates::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, factory] : _templates) names.push_back(name);
    return names;
}
