#include "ui/PopupTemplates.h"

#include <map>

#include "game/DieActionSelector.h"
#include "game/DieFaceSelector.h"
#include "game/SelectionPrompt.h"
#include "ui/PauseMenu.h"
#include "ui/PopupGameResult.h"
#include "ui/PopupPaths.h"
#include "ui/PopupYesNo.h"
#include "ui/QuickReference.h"

namespace {

using Table = std::map<std::string, PopupTemplates::Factory, std::less<>>;

// The templates of the game's popups. Built on first use, so no registration depends on the
// order in which the linker brings in object files.
Table& Templates() {
    static Table table = {
        {PopupPaths::YesNo, &PopupYesNo::BuildTemplate},
        {PopupPaths::GameResult, &PopupGameResult::BuildTemplate},
        {PopupPaths::DieActionSelector, &DieActionSelector::BuildTemplate},
        {PopupPaths::DieFaceSelector, &DieFaceSelector::BuildTemplate},
        // Built inside the dice area's prompt holders, not in a popup slot.
        {PopupPaths::SelectionPrompt, &SelectionPrompt::BuildTemplate},
        {PopupPaths::QuickReference, &QuickReference::BuildTemplate},
        {PopupPaths::PauseMenu, [](Node& slot) { return PauseMenu::BuildTemplate(slot, false); }},
        {PopupPaths::BackButton, [](Node& slot) { return PauseMenu::BuildTemplate(slot, true); }},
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
