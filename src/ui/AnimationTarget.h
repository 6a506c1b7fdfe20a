#pragma once

#include <memory>
#include <vector>

#include "platform/Behaviour.h"
#include "ui/Animation.h"

class Node;

// The runner of a view object: ticks its animations once per frame in the order they were
// run, and ends them all (end state, no callbacks) when the object is hidden or destroyed.
class AnimationTarget : public Behaviour {
public:
    // The runner of `node`, made on first use.
    static AnimationTarget& Of(Node& node);

    // Appends and starts `action`; returns it so a finish callback can be attached.
    Animation& RunAnimation(std::unique_ptr<Animation> action);
    template <class T, class... Args>
    T& Run(Args&&... args) {
        auto a = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *a;
        RunAnimation(std::move(a));
        return ref;
    }
    // Runs `callback` in the tick in which `delay` seconds have passed (never inside this call).
    void RunCallbackAfterDelay(float delay, std::function<void()> callback);

    bool HasAnimations() const { return !_animations.empty(); }
    size_t AnimationCount() const { return _animations.size(); }
    // The largest scale the running animations give the object, per axis; false when none
    // scales it.
    bool LargestScale(Vec3& largest) const;
    // Whether tweens run (the player's animations option), read at every update.
    bool AnimationsActive() const;
    // Counts every emptying of the list; a sequence stops when it changes under it.
    uint64_t ClearCount() const { return _clearCount; }

    void Update(float dt) override;
    void OnDisable() override;

private:
    std::vector<std::unique_ptr<Animation>> _animations;
    // Animations dropped while the runner ticks live until the tick ends.
    std::vector<std::unique_ptr<Animation>> _dropped;
    int _tickDepth = 0;
    uint64_t _clearCount = 0;
};
