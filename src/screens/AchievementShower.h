#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "persistence/AchievementConfig.h"
#include "persistence/IAchievementListener.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"

class Node;

// The game scene's announcer of achievements completed while the player is signed out of the
// game services. Completions are queued and shown at the next update, all together: each
// banner slides down from above the screen to its place (stacked below the banners already
// shown), stays for 2 s per queued completion plus 2 s, slides back up and is removed. A scene
// may give the area where banners may rest (so they hide nothing that matters): they then
// stack from its top, as many as it holds, fading in and out where they rest, and the others
// wait for a place. When the area moves (the result popup opens over a banner already shown)
// the banners go there at once, and one it no longer has room for fades away.
class AchievementShower : public Behaviour, public IAchievementListener {
public:
    static constexpr const char* kNodeName = "AchievementShower";
    static constexpr float kSlideDistance = 200;  // above the resting place, at both ends
    static constexpr float kStackSpacing = 120;   // between two banners on screen
    static constexpr float kMoveDuration = 0.2f;
    static constexpr float kRemoveDelay = 0.5f;  // after the display time, from the start

    // A full-screen node that draws over everything added to `parent` before it.
    static AchievementShower& Create(Node& parent);

    // Where banners may rest now, in the shower's own layout units (its top-left is 0, 0);
    // nothing means at the top of the screen, without a limit.
    using RestingArea = std::function<std::optional<Rect>()>;
    void SetRestingArea(RestingArea area) { _restingArea = std::move(area); }

    // Queues `achievement` for the next update.
    void OnAchievementCompleted(const AchievementConfig& achievement) override;
    const std::vector<AchievementConfig>& Queue() const { return _list; }
    // Completions shown already in a batch, waiting for a free place in the resting area.
    size_t WaitingCount() const { return _waiting.size(); }
    // The banners on screen now.
    int32_t NotificationCount() const;
    // 2 s for every queued completion, plus 2 s.
    static float DisplayTime(size_t queueLength) {
        return 2.0f * static_cast<float>(queueLength) + 2.0f;
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    struct Waiting {
        AchievementConfig achievement;
        float displayTime = 0;
    };
    // Shows `waiting` in place `slot` of `area` (or of the top of the screen).
    void Show(const Waiting& waiting, size_t slot, const std::optional<Rect>& area);
    // Slides a banner from above the screen to place `slot` and back.
    void Slide(Node& node, size_t slot, float displayTime);
    // The first free place, or nothing when the area holds no more banners.
    std::optional<size_t> FreeSlot(const std::optional<Rect>& area) const;
    // How many banners `area` holds.
    static size_t Capacity(const std::optional<Rect>& area);
    // Where the banner of place `slot` rests in `area`.
    Vec2 RestingPlace(const Rect& area, size_t slot) const;
    // Moves the banners resting in an area that has moved; those it has no room for go.
    void FollowArea(const Rect& area);

    struct Slot {
        Node* banner = nullptr;  // null where the place is free
        Vec2 place{};            // where it rests (or is moving to), in a resting area
        uint64_t serial = 0;     // which banner: its removal finds it only if still there
    };

    std::vector<AchievementConfig> _list;
    std::deque<Waiting> _waiting;
    std::vector<Slot> _slots;
    uint64_t _lastSerial = 0;
    RestingArea _restingArea;
    bool _registered = false;
};
