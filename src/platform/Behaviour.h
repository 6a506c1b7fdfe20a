#pragma once

class Node;
class Engine;

// A piece of game logic attached to a node: the engine calls its hooks as the node is
// shown, hidden, updated each frame and destroyed.
class Behaviour {
public:
    virtual ~Behaviour() = default;

    Node& GetNode() const { return *_node; }
    Engine& GetEngine() const;

    // Called once, before the first Update, while the node is active in a live scene.
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update(float /*dt*/) {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class Engine;
    Node* _node = nullptr;
    bool _started = false;
    bool _enabledCalled = false;
};
