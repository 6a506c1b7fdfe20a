#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Behaviour;
class Node;

// The popup templates by name (PopupPaths): each is a function that builds the popup's view
// inside the background slot it is given and returns the popup's controller behaviour, or null
// when it cannot be built. The popups that come with the game are listed in PopupTemplates.cpp;
// a new popup adds its line there:
//     {PopupPaths::GameResult, &PopupGameResult::BuildTemplate},
class PopupTemplates {
  public:
    using Factory = std::function<Behaviour*(Node& slot)>;

    // Adds or replaces the template `name` (tests and later popups).
    static void Register(const std::string& name, Factory factory);
    // The template `name`, or null when no template has that name.
    static const Factory* Find(std::string_view name);
    static std::vector<std::string> Names();
};
