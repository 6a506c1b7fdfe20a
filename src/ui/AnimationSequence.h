#pragma once

#include <memory>
#include <vector>

#include "ui/Animation.h"

// Children run strictly one after another; a child starts (and reads its start value) only
// when its predecessor finishes, and the time left over in a tick flows into the following
// children. A sequence counts as finished exactly when every child has run, so its closing
// callback always runs in the tick in which the sequence's time is used up.
class AnimationSequence : public Animation {
public:
    AnimationSequence() : Animation(0.0f) {}
    explicit AnimationSequence(std::vector<std::unique_ptr<Animation>> animations);

    void AddAnimation(std::unique_ptr<Animation> action);
    template <class T, class... Args>
    AnimationSequence& Add(Args&&... args) {
        AddAnimation(std::make_unique<T>(std::forward<Args>(args)...));
        return *this;
    }
    size_t ChildCount() const { return _animations.size(); }

    void Update(float dt) override;
    // The largest of the running child's and the children's still to come.
    bool LargestScale(Vec3& largest) const override;

protected:
    void StartImpl() override;
    void UpdateImpl(float) override {}
    void FinishImpl() override {}

private:
    std::vector<std::unique_ptr<Animation>> _animations;  // front is the running child
    size_t _head = 0;
    bool _starting = false;
};
