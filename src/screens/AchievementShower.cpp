#include "screens/AchievementShower.h"

#include <memory>

#include "persistence/AchievementManager.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "screens/AchievementNotification.h"
#include "services/Services.h"
#include "ui/AnimationDelay.h"
#include "ui/AnimationMoveTo.h"
#include "ui/AnimationSequence.h"
#include "ui/AnimationTarget.h"
#include "ui/PopupWidgets.h"

AchievementShower& AchievementShower::Create(Node& parent) {
    Node& node = parent.CreateChild(kNodeName);
    PopupWidgets::Stretch(node);
    return node.AddBehaviour<AchievementShower>();
}

void AchievementShower::OnEnable() {
    Engine* engine = GetNode().GetEngine();
    if (!engine || !engine->GameContext()) return;
    Services::Of(*engine).Achievements().AddListener(*this);
    _registered = true;
}

void AchievementShower::OnDisable() {
    // The removal callbacks end with the runner, so no banner may outlive this moment.
    for (const auto& child : GetNode().Children()) {
        if (child->GetBehaviour<AchievementNotification>()) child->Destroy();
    }
    if (!_registered) return;
    _registered = false;
    if (Engine* engine = GetNode().GetEngine(); engine && engine->GameContext()) {
        Services::Of(*engine).Achievements().RemoveListener(*this);
    }
}

void AchievementShower::OnDestroy() {
    OnDisable();
}

void AchievementShower::OnAchievementCompleted(const AchievementConfig& achievement) {
    _list.push_back(achievement);
}

int32_t AchievementShower::NotificationCount() const {
    int32_t count = 0;
    for (const auto& child : GetNode().Children()) {
        if (!child->IsDestroyed() && child->GetBehaviour<AchievementNotification>()) ++count;
    }
    return count;
}

void AchievementShower::Update(float) {
    if (_list.empty()) return;
    const float displayTime = DisplayTime(_list.size());
    std::vector<AchievementConfig> shown;
    shown.swap(_list);
    for (const AchievementConfig& achievement : shown) Show(achievement, displayTime);
}

void AchievementShower::Show(const AchievementConfig& achievement, float displayTime) {
    const int32_t k = NotificationCount();
    AchievementNotification& notification = AchievementNotification::Create(GetNode());
    Node& node = notification.GetNode();
    const std::string name = AchievementName(achievement.Achievement);
    notification.SetContent(
        "<b>" + PopupWidgets::Translate(GetNode(), "tid.achievement.title." + name) + ":</b> " +
            PopupWidgets::Translate(GetNode(), "tid.achievement.description." + name),
        achievement.Image);

    const Vec2 resting = node.rect.anchoredPosition;
    const Vec2 above{resting.x, resting.y - kSlideDistance};
    node.rect.anchoredPosition = above;
    auto sequence = std::make_unique<AnimationSequence>();
    sequence->Add<AnimationMoveTo>(
        kMoveDuration, Vec2{resting.x, resting.y + kStackSpacing * static_cast<float>(k)});
    sequence->Add<AnimationDelay>(displayTime);
    sequence->Add<AnimationMoveTo>(kMoveDuration, above);
    AnimationTarget::Of(node).RunAnimation(std::move(sequence));

    // On the shower's runner: the banner is a child of the shower, so it cannot go first.
    Node* banner = &node;
    AnimationTarget::Of(GetNode()).RunCallbackAfterDelay(displayTime + kRemoveDelay,
                                                         [banner] { banner->Destroy(); });
}
