#pragma once

#include <cstdint>
#include <vector>

#include "persistence/IAchievementListener.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "ui/VerticalScroller.h"

class AchievementRow;
class Node;

// The list of the 17 achievements with the player's progress, as the options panel shows it:
// the game-services badge of the platform, "complete/total", a progress bar and one row per
// configured achievement in the configuration's order. While it exists it is the run's
// achievements menu, which a sync reloads.
class AchievementsMenu : public Behaviour, public IAchievementListener {
public:
    static constexpr const char* kNodeName = "AchievementsMenu";
    static constexpr const char* kTitleName = "AchievementsTitle";
    static constexpr const char* kGameCenterBadgeName = "GameCenterBadge";
    static constexpr const char* kGooglePlayBadgeName = "GooglePlayGamesBadge";
    static constexpr const char* kCompletionName = "AchievementsCompletion";
    static constexpr const char* kProgressBackgroundName = "AchievementsProgressBackground";
    static constexpr const char* kProgressBarName = "AchievementsProgressBar";
    static constexpr const char* kScrollName = "AchievementsScrollView";
    static constexpr const char* kContentName = "AchievementsScrollViewContent";
    static constexpr float kRowSpacing = 8;

    // The template: the menu stretched over `parent`, as its last child.
    static AchievementsMenu& Create(Node& parent);

    // Shows the platform's badge and fills the list.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Rebuilds every row and the completion from the current progress.
    void ReloadData();
    void OnAchievementsReloaded() override { ReloadData(); }

    Node* Content() const { return _content; }
    Node* CompletionText() const { return _completionText; }
    Node* ProgressBar() const { return _progressBar; }
    Node* ProgressBackground() const { return _progressBackground; }
    // The rows in list order (the ones being removed excluded).
    std::vector<AchievementRow*> Rows() const;

    float MaxScroll() const;
    void SetScroll(float offset);

private:
    Node* _gameCenterBadge = nullptr;
    Node* _googlePlayBadge = nullptr;
    Node* _completionText = nullptr;
    Node* _progressBackground = nullptr;
    Node* _progressBar = nullptr;
    Node* _viewport = nullptr;
    Node* _content = nullptr;
    VerticalScroller _scroller;
    bool _registered = false;
};
