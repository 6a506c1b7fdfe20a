#pragma once

#include <cstdint>
#include <vector>

#include "persistence/AchievementConfig.h"
#include "persistence/IAchievementListener.h"
#include "platform/Behaviour.h"

class Node;

// The game scene's announcer of achievements completed while the player is signed out of the
// game services. Completions are queued and shown at the next update, all together: each
// banner slides down from above the screen to its place (stacked below the banners already
// shown), stays for 2 s per queued completion plus 2 s, slides back up and is removed.
class AchievementShower : public Behaviour, public IAchievementListener {
public:
    static constexpr const char* kNodeName = "AchievementShower";
    static constexpr float kSlideDistance = 200;  // above the resting place, at both ends
    static constexpr float kStackSpacing = 120;   // between two banners on screen
    static constexpr float kMoveDuration = 0.2f;
    static constexpr float kRemoveDelay = 0.5f;  // after the display time, from the start

    // A full-screen node that draws over everything added to `parent` before it.
    static AchievementShower& Create(Node& parent);

    // Queues `achievement` for the next update.
    void OnAchievementCompleted(const AchievementConfig& achievement) override;
    const std::vector<AchievementConfig>& Queue() const { return _list; }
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
    void Show(const AchievementConfig& achievement, float displayTime);

    std::vector<AchievementConfig> _list;
    bool _registered = false;
};
