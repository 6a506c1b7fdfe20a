#include "screens/AchievementShower.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "persistence/AchievementManager.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "screens/AchievementNotification.h"
#include "services/Services.h"
#include "ui/AnimationDelay.h"
#include "ui/AnimationFadeTo.h"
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
    _slots.clear();
    _waiting.clear();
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
    if (!_list.empty()) {
        // One display time for the whole batch, as long as the batch is.
        const float displayTime = DisplayTime(_list.size());
        for (const AchievementConfig& achievement : _list) {
            _waiting.push_back({achievement, displayTime});
        }
        _list.clear();
    }
    const bool shown = std::any_of(_slots.begin(), _slots.end(),
                                   [](const Slot& slot) { return slot.banner != nullptr; });
    if (_waiting.empty() && !(shown && _restingArea)) return;
    const std::optional<Rect> area = _restingArea ? _restingArea() : std::nullopt;
    if (area) FollowArea(*area);
    while (!_waiting.empty()) {
        std::optional<size_t> slot = FreeSlot(area);
        if (!slot) break;
        Show(_waiting.front(), *slot, area);
        _waiting.pop_front();
    }
}

size_t AchievementShower::Capacity(const std::optional<Rect>& area) {
    if (!area) return std::numeric_limits<size_t>::max();
    // At least one, so a small area still shows its banners, one after another.
    const float room = area->h - AchievementNotification::kHeight;
    return room < 0 ? 1 : 1 + static_cast<size_t>(room / kStackSpacing);
}

std::optional<size_t> AchievementShower::FreeSlot(const std::optional<Rect>& area) const {
    const size_t capacity = Capacity(area);
    for (size_t i = 0; i < _slots.size() && i < capacity; ++i) {
        if (!_slots[i].banner) return i;
    }
    if (_slots.size() < capacity) return _slots.size();
    return std::nullopt;
}

Vec2 AchievementShower::RestingPlace(const Rect& area, size_t slot) const {
    // Centred over the area, from its top; the banner's anchor is the shower's top centre.
    const float width = GetNode().Size().x;
    return {area.x + area.w * 0.5f - width * 0.5f,
            area.y + kStackSpacing * static_cast<float>(slot)};
}

void AchievementShower::FollowArea(const Rect& area) {
    const size_t capacity = Capacity(area);
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot& slot = _slots[i];
        if (!slot.banner) continue;
        if (i >= capacity) {
            // No room left for it: it fades where it is and goes, and its place is free.
            Node* banner = slot.banner;
            slot = {};
            AnimationTarget::Of(*banner).Run<AnimationFadeTo>(kMoveDuration, 0.0f);
            AnimationTarget::Of(GetNode()).RunCallbackAfterDelay(kMoveDuration,
                                                                 [banner] { banner->Destroy(); });
            continue;
        }
        // A banner still inside the area stays put: cards coming and going move the area's
        // top a little, and the banner should not follow every card.
        const bool inside =
            slot.place.y >= area.y - 0.5f &&
            slot.place.y + AchievementNotification::kHeight <= area.y + area.h + 0.5f;
        const Vec2 place = RestingPlace(area, i);
        if (inside || place == slot.place) continue;
        // At once: on its way it would cross what the area now keeps clear (the result).
        slot.place = place;
        slot.banner->rect.anchoredPosition = place;
    }
}

void AchievementShower::Show(const Waiting& waiting, size_t slot, const std::optional<Rect>& area) {
    const AchievementConfig& achievement = waiting.achievement;
    const float displayTime = waiting.displayTime;
    AchievementNotification& notification = AchievementNotification::Create(GetNode());
    Node& node = notification.GetNode();
    if (slot >= _slots.size()) _slots.resize(slot + 1);
    const uint64_t serial = ++_lastSerial;
    _slots[slot] = {&node, node.rect.anchoredPosition, serial};
    const std::string name = AchievementName(achievement.Achievement);
    notification.SetContent(
        "<b>" + PopupWidgets::Translate(GetNode(), "tid.achievement.title." + name) + ":</b> " +
            PopupWidgets::Translate(GetNode(), "tid.achievement.description." + name),
        achievement.Image);

    if (area) {
        // It fades in and out where it rests: a slide would cross what the area keeps clear.
        node.rect.anchoredPosition = RestingPlace(*area, slot);
        _slots[slot].place = node.rect.anchoredPosition;
        node.opacity = 0.0f;
        auto sequence = std::make_unique<AnimationSequence>();
        sequence->Add<AnimationFadeTo>(kMoveDuration, 1.0f);
        sequence->Add<AnimationDelay>(displayTime);
        sequence->Add<AnimationFadeTo>(kMoveDuration, 0.0f);
        AnimationTarget::Of(node).RunAnimation(std::move(sequence));
    } else {
        Slide(node, slot, displayTime);
    }

    // On the shower's runner: the banner is a child of the shower, so it cannot go first.
    // A banner the area had no room for has gone already, and its place may hold another.
    AnimationTarget::Of(GetNode()).RunCallbackAfterDelay(
        displayTime + kRemoveDelay, [this, serial, slot] {
            if (slot >= _slots.size() || _slots[slot].serial != serial) return;
            _slots[slot].banner->Destroy();
            _slots[slot] = {};
        });
}

void AchievementShower::Slide(Node& node, size_t slot, float displayTime) {
    const Vec2 resting = node.rect.anchoredPosition;
    const Vec2 above{resting.x, resting.y - kSlideDistance};
    node.rect.anchoredPosition = above;
    auto sequence = std::make_unique<AnimationSequence>();
    sequence->Add<AnimationMoveTo>(
        kMoveDuration, Vec2{resting.x, resting.y + kStackSpacing * static_cast<float>(slot)});
    sequence->Add<AnimationDelay>(displayTime);
    sequence->Add<AnimationMoveTo>(kMoveDuration, above);
    AnimationTarget::Of(node).RunAnimation(std::move(sequence));
}
