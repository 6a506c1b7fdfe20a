#pragma once

#include <memory>

class Engine;
class Node;

// A scene for trying the front end: a title, a picture, a button that counts its taps, and
// the back key, which ends the program.
namespace TestScene {
std::unique_ptr<Node> Build(Engine& engine);
}
