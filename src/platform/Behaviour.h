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
    // A behaviour without an Update of its own reaches this one, which puts it to sleep (so
    // an override never calls it).
    virtual void Update(float /*dt*/) { Sleep(); }
    virtual void OnDestroy() {}

protected:
    // A behaviour whose Update has nothing to do for now (an animation runner without
    // animations) sleeps: the frame's update walk passes it by until it wakes. Skipping it
    // must change nothing, so it wakes as soon as it has work again.
    void Sleep() { _asleep = true; }
    // Back in the update walk; a walk under way updates it in this frame when it has not
    // passed its node yet, as if it had never slept.
    void Wake();

private:
    friend class Node;
    friend class Engine;
    Node* _node = nullptr;
    bool _started = false;
    bool _enabledCalled = false;
    bool _asleep = false;
};
