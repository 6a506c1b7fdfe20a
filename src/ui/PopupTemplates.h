#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class Behaviour;
class Node;

// The popup templates of one scene's popup stack, by name (PopupPaths): each is a function
// that builds the popup's view inside the background slot it is given and returns the popup's
// controller behaviour, or null when it cannot be built. The yes/no popup is always there;
// every scene registers the popups it shows when it builds its popup stack:
//     popups.Templates().Register(PopupPaths::GameResult, &PopupGameResult::BuildTemplate);
class PopupTemplates {
public:
    using Factory = std::function<Behaviour*(Node& slot)>;

    PopupTemplates();

    // Adds or replaces the template `name`.
    void Register(const std::string& name, Factory factory);
    // The template `name`, or null when no template has that name.
    const Factory* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Factory, std::less<>> _templates;
};
