#include "ui/AnimationTarget.h"

#include <algorithm>

#include "persistence/GameSettings.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/Services.h"
#include "ui/AnimationCallback.h"
#include "ui/AnimationDelay.h"
#include "ui/AnimationSequence.h"

AnimationTarget& AnimationTarget::Of(Node& node) {
    if (auto* existing = node.GetBehaviour<AnimationTarget>()) return *existing;
    return node.AddBehaviour<AnimationTarget>();
}

Animation& AnimationTarget::RunAnimation(std::unique_ptr<Animation> action) {
    Animation& ref = *action;
    Wake();
    _animations.push_back(std::move(action));
    ref.StartWithTarget(*this);
    // An animation started after the runners' step still keeps the window from sleeping.
    if (Engine* engine = GetNode().GetEngine()) engine->MarkBusy();
    return ref;
}

void AnimationTarget::RunCallbackAfterDelay(float delay, std::function<void()> callback) {
    auto sequence = std::make_unique<AnimationSequence>();
    sequence->AddAnimation(std::make_unique<AnimationDelay>(delay));
    sequence->AddAnimation(std::make_unique<AnimationCallback>(std::move(callback)));
    RunAnimation(std::move(sequence));
}

bool AnimationTarget::LargestScale(Vec3& largest) const {
    return Animation::LargestScaleOf(_animations, 0, largest);
}

bool AnimationTarget::AnimationsActive() const {
    Engine* engine = GetNode().GetEngine();
    // A bare engine (no run around it) has no player's options: animations play.
    if (!engine || !engine->GameContext()) return true;
    return Services::Of(*engine).settings.GetValueBool(GameSettings::Setting::AnimationsActive);
}

void AnimationTarget::Update(float dt) {
    // Most runners have nothing to run most of the time: they leave the frame's walk.
    if (_animations.empty()) {
        Sleep();
        return;
    }
    if (Engine* engine = GetNode().GetEngine()) engine->MarkBusy();
    ++_tickDepth;
    uint64_t clearAtStart = _clearCount;
    // The length is read again at every step: animations run by a callback in this tick are
    // updated in this tick too.
    for (size_t i = 0; i < _animations.size(); ++i) {
        _animations[i]->Update(dt);
        if (_clearCount != clearAtStart) break;  // the object was hidden by a callback
    }
    --_tickDepth;
    _animations.erase(std::remove_if(_animations.begin(), _animations.end(),
                                     [](const auto& a) { return a->IsFinished(); }),
                      _animations.end());
    if (_tickDepth == 0) _dropped.clear();
}

void AnimationTarget::OnDisable() {
    if (_animations.empty()) return;
    ++_clearCount;
    std::vector<std::unique_ptr<Animation>> ending;
    ending.swap(_animations);
    for (auto& a : ending) a->ForceFinish();
    for (auto& a : ending) _dropped.push_back(std::move(a));
    if (_tickDepth == 0) _dropped.clear();
}
