#pragma once

#include <functional>

#include "ui/Animation.h"

// A one-shot action: it takes no time and runs its action when it finishes.
class AnimationCallback : public Animation {
public:
    explicit AnimationCallback(std::function<void()> callback)
        : Animation(0.0f), _callback(std::move(callback)) {}

protected:
    void StartImpl() override {}
    void UpdateImpl(float) override {}
    void FinishImpl() override {
        if (_callback) _callback();
    }

private:
    std::function<void()> _callback;
};
