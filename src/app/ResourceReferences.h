#pragma once

#include <string>
#include <vector>

// The pictures the game shows, found by building the game the way it runs: every registered
// scene is built headless over a resource folder and its view objects are read, the threat
// area places a card of every threat class and of every threat of the standard deck, every
// popup template and screen part (achievements menu, banner) is built, a crew die goes
// through its states and faces and the threat die through its six faces. So the list follows
// the code that names the pictures, wherever it names them.
class ResourceReferences {
public:
    struct Use {
        std::string path;  // picture resource path, e.g. "DieFaces/Tactical"
        std::string user;  // who shows it, e.g. "scene Scenes/Test at TestSceneRoot/Picture"
    };

    // Every picture use, in the order found; a path is listed once per user.
    static std::vector<Use> Pictures(const std::string& resourceDir);
};
