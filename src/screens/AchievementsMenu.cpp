/*
 * Lays out the achievements screen and keeps it in step with the achievement manager's data.
 * Create builds the header, the overall progress bar and the scrolling column, with the values
 * still blank. OnEnable picks the badge for the platform, registers as a listener and calls
 * ReloadData, which makes the rows and the totals anew. OnDisable undoes the registration, guarded
 * by _registered.
 */
#include "screens/AchievementsMenu.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "persistence/AchievementManager.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/ScreenMetrics.h"
#include "screens/AchievementRow.h"
#include "services/Services.h"
#include "ui/PopupWidgets.h"

namespace {

constexpr float kMargin = 16;
constexpr float kHeaderHeight = 44;
constexpr float kBarHeight = 14;
constexpr float kBadgeWidth = 200;

// Both badges occupy the same top right corner, so each starts inactive and OnEnable turns on just
// one.
Node& AddBadge(Node& parent, const char* name, const char* network) {
    Node& badge = parent.CreateChild(name);
    PopupWidgets::Place(badge, {1, 0}, {1, 0}, {-kMargin, kMargin}, {kBadgeWidth, kHeaderHeight});
    Node& icon = badge.CreateChild(std::string(name) + "Icon");
    PopupWidgets::Place(icon, {0, 0.5f}, {0, 0.5f}, {0, 0}, {32, 32});
    icon.graphic = Graphic::Picture("UI/Leaderboard", PopupWidgets::kAccentColor);
    // The service's own name, which is not translated.
    Node& label = PopupWidgets::AddText(badge, std::string(name) + "Label", network, 17, true);
    PopupWidgets::Place(label, {0, 0.5f}, {0, 0.5f}, {38, 0}, {kBadgeWidth - 38, kHeaderHeight});
    label.graphic->align = TextAlign::Left;
    badge.SetActive(false);
    return badge;
}

}  // namespace

AchievementsMenu& AchievementsMenu::Create(Node& parent) {
    Node& node = parent.CreateChild(kNodeName);
    PopupWidgets::Stretch(node);
    auto& menu = node.AddBehaviour<AchievementsMenu>();

    Node& title = PopupWidgets::AddLocalizedText(node, kTitleName, "tid.achievements.title",
                                                 PopupWidgets::kHeadingSize, true);
    PopupWidgets::Place(title, {0, 0}, {0, 0}, {kMargin, kMargin}, {260, kHeaderHeight});
    title.graphic->align = TextAlign::Left;
    menu._gameCenterBadge = &AddBadge(node, kGameCenterBadgeName, "Game Center");
    menu._googlePlayBadge = &AddBadge(node, kGooglePlayBadgeName, "Google Play Games");

    const float barTop = kMargin + kHeaderHeight + 12;
    Node& completion = PopupWidgets::AddText(node, kCompletionName, "", 20, true);
    // Raised by 6 to centre it on the bar: the text spans 66 to 92 and the bar 72 to 86, both with
    // their middle at 79.
    PopupWidgets::Place(completion, {1, 0}, {1, 0}, {-kMargin, barTop - 6}, {80, 26});
    completion.graphic->align = TextAlign::Right;
    menu._completionText = &completion;

    Node& background = node.CreateChild(kProgressBackgroundName);
    background.rect.anchorMin = {0, 0};
    background.rect.anchorMax = {1, 0};
    background.rect.pivot = {0, 0};
    background.rect.anchoredPosition = {kMargin, barTop};
    // The anchors span the parent's width, so a negative size is what is taken off it. In a menu
    // 600 wide the bar is 600 - 128 = 472, ending at 488, clear of the count that starts at 504.
    background.rect.sizeDelta = {-(2 * kMargin + 96), kBarHeight};
    Graphic track;
    track.color = PopupWidgets::kPanelColor;
    track.cornerRadius = kBarHeight / 2;
    track.raycastTarget = false;
    background.graphic = track;
    menu._progressBackground = &background;

    Node& bar = background.CreateChild(kProgressBarName);
    PopupWidgets::Place(bar, {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, kBarHeight});
    Graphic fill;
    fill.color = AchievementRow::kColorAchieved;
    fill.cornerRadius = kBarHeight / 2;
    fill.raycastTarget = false;
    bar.graphic = fill;
    menu._progressBar = &bar;

    const float listTop = barTop + kBarHeight + 16;
    Node& viewport = node.CreateChild(kScrollName);
    viewport.rect.anchorMin = {0, 0};
    viewport.rect.anchorMax = {1, 1};
    viewport.rect.pivot = {0.5f, 0};
    viewport.rect.anchoredPosition = {0, listTop};
    // Takes off the space above the list and one margin below it, 102 + 16 = 118, so the list ends
    // kMargin above the bottom edge.
    viewport.rect.sizeDelta = {-2 * kMargin, -(listTop + kMargin)};
    menu._viewport = &viewport;
    menu._content = &menu._scroller.AttachColumn(viewport, kContentName, kRowSpacing);
    return menu;
}

void AchievementsMenu::OnEnable() {
    Engine* engine = GetNode().GetEngine();
    // Without an engine this is false, and the Game Center badge is the one shown.
    const bool android = engine && engine->GetPlatform().screen.platformName == "Android";
    if (_gameCenterBadge) _gameCenterBadge->SetActive(!android);
    if (_googlePlayBadge) _googlePlayBadge->SetActive(android);
    if (engine && engine->GameContext()) {
        Services::Of(*engine).Achievements().AddListener(*this);
        _registered = true;
    }
    // Run on each enable, since completions that came while the menu was not listening would
    // otherwise be missing from the rows.
    ReloadData();
}

void AchievementsMenu::OnDisable() {
    // Makes a second call harmless, as when OnDestroy follows OnDisable.
    if (!_registered) return;
    _registered = false;
    if (Engine* engine = GetNode().GetEngine(); engine && engine->GameContext()) {
        Services::Of(*engine).Achievements().RemoveListener(*this);
    }
}

void AchievementsMenu::OnDestroy() {
    OnDisable();
}

std::vector<AchievementRow*> AchievementsMenu::Rows() const {
    std::vector<AchievementRow*> rows;
    if (!_content) return rows;
    for (const auto& child : _content->Children()) {
        // Destroyed rows can still be among the children, so they are left out here.
        if (child->IsDestroyed()) continue;
        if (auto* row = child->GetBehaviour<AchievementRow>()) rows.push_back(row);
    }
    return rows;
}

// Replaces all rows instead of updating them, so pointers obtained from Rows() must not be kept
// across a call. Without content, engine or game context it leaves everything as it is.
void AchievementsMenu::ReloadData() {
    Engine* engine = GetNode().GetEngine();
    if (!_content || !engine || !engine->GameContext()) return;
    _content->DestroyChildren();
    const AchievementManager& manager = Services::Of(*engine).Achievements();
    const float width = _viewport ? _viewport->Size().x : 500;
    int32_t complete = 0;
    int32_t total = 0;
    for (const AchievementConfig& config : manager.Config().Achievements) {
        const AchievementStatus* status = manager.GetAchievementStatus(config.Achievement);
        // An achievement with no stored status gets a fresh one, so it still has a row and counts
        // in the total.
        const AchievementStatus progress = status ? *status : AchievementStatus(config.Achievement);
        AchievementRow::Create(*_content, width).SetData(config, progress);
        ++total;
        if (progress.IsComplete(config.TargetRepetitions)) ++complete;
    }
    if (_completionText && _completionText->graphic) {
        _completionText->graphic->text = fmt::format("{}/{}", complete, total);
    }
    // An empty configuration leaves the bar's width alone and avoids dividing by zero. Otherwise 5
    // of 20 complete on a track 472 wide gives 472 * 5 / 20 = 118.
    if (_progressBar && _progressBackground && total > 0) {
        _progressBar->rect.sizeDelta.x = _progressBackground->Size().x *
                                         static_cast<float>(complete) / static_cast<float>(total);
    }
    // Comes last, once the new rows and the bar's width are in place, so that the layout takes
    // them into account.
    engine->RebuildLayout();
}

float AchievementsMenu::MaxScroll() const {
    return _scroller.MaxScroll();
}

void AchievementsMenu::SetScroll(float offset) {
    _scroller.SetScroll(offset);
}
