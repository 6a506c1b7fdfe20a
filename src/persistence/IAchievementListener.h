#pragma once

struct AchievementConfig;

// Told by the achievement manager about what a view may show: a completion to announce while
// the player is not signed in to the game services, and progress changed by a sync.
class IAchievementListener {
public:
    virtual ~IAchievementListener() = default;
    virtual void OnAchievementCompleted(const AchievementConfig& achievement) { (void)achievement; }
    virtual void OnAchievementsReloaded() {}
};
