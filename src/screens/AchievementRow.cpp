/*
 * Builds the fixed node tree of a row and fills it from an achievement's configuration and status.
 * Create lays out the parts and keeps pointers to those that change; SetData then sets their
 * texts, colours, picture and tick width. SetData overwrites everything it touches, so it can run
 * again on the same row.
 */
#include "screens/AchievementRow.h"

#include <fmt/format.h>

#include "platform/Node.h"
#include "services/LocalizedText.h"
#include "ui/PopupWidgets.h"

namespace {

constexpr float kPadding = 12;
constexpr float kImageSize = 72;

// Reuses the label's LocalizedText when there is one, so that filling a row twice does not stack a
// second one on the same node.
void SetTid(Node& text, const std::string& tid) {
    if (auto* localized = text.GetBehaviour<LocalizedText>()) {
        localized->SetTid(tid);
    } else {
        text.AddBehaviour<LocalizedText>(tid);
    }
    // Outside a live scene the label shows its key, so a row never shows stale text.
    if (!text.GetEngine() && text.graphic) text.graphic->text = tid;
}

}  // namespace

AchievementRow& AchievementRow::Create(Node& parent, float width) {
    Node& node = parent.CreateChild(kNodeName);
    node.rect.sizeDelta = {width, kHeight};
    Graphic background;
    background.color = PopupWidgets::kRaisedColor;
    background.cornerRadius = 16;
    background.raycastTarget = false;  // taps pass to the scroll view
    node.graphic = background;
    auto& row = node.AddBehaviour<AchievementRow>();

    Node& image = node.CreateChild("AchievementRowImage");
    PopupWidgets::Place(image, {0, 0.5f}, {0, 0.5f}, {kPadding, 0}, {kImageSize, kImageSize});
    image.graphic = Graphic::Picture("");
    row._image = &image;

    const float textLeft = kPadding * 2 + kImageSize;
    // Room is kept for the tick and a padding on each side of it: a row 500 wide gives the texts
    // 500 - 96 - 24 - 40 = 340.
    const float textWidth = width - textLeft - kPadding * 2 - kTickSize;
    Node& title = PopupWidgets::AddText(node, "AchievementRowTitle", "", 20, true);
    PopupWidgets::Place(title, {0, 0}, {0, 0}, {textLeft, kPadding}, {textWidth, 26});
    title.graphic->align = TextAlign::Left;
    row._title = &title;

    Node& description = PopupWidgets::AddText(node, "AchievementRowDescription", "", 17, false);
    PopupWidgets::Place(description, {0, 0}, {0, 0}, {textLeft, kPadding + 28},
                        {textWidth, kHeight - kPadding * 2 - 28});
    description.graphic->align = TextAlign::Left;
    description.graphic->verticalAlign = VerticalAlign::Top;
    row._description = &description;

    // The tick's empty outline, and the mask that uncovers the filled tick with the progress.
    Node& tickBackground = node.CreateChild("AchievementRowTickBackground");
    PopupWidgets::Place(tickBackground, {1, 0.5f}, {1, 0.5f}, {-kPadding, -10},
                        {kTickSize, kTickSize});
    tickBackground.graphic = Graphic::Picture("UI/Check");
    tickBackground.graphic->color = PopupWidgets::kPanelColor;
    Node& mask = tickBackground.CreateChild("AchievementRowTickMask");
    // Starts with no width, hiding the filled tick until SetData widens it. Anchored at the left,
    // it uncovers the tick from left to right.
    PopupWidgets::Place(mask, {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, kTickSize});
    mask.clipChildren = true;
    row._tickMask = &mask;
    Node& tick = mask.CreateChild("AchievementRowTick");
    // Full size whatever the mask's width, so progress reveals more of the picture instead of
    // stretching it.
    PopupWidgets::Place(tick, {0, 0.5f}, {0, 0.5f}, {0, 0}, {kTickSize, kTickSize});
    tick.graphic = Graphic::Picture("UI/Check");
    row._tick = &tick;

    Node& progress = PopupWidgets::AddText(node, "AchievementRowProgress", "", 17, true);
    // Hangs just under the tick: in a row 96 high the tick spans 18 to 58 and this text 62 to 84.
    PopupWidgets::Place(progress, {1, 0.5f}, {1, 0}, {-kPadding + 8, kTickSize / 2 - 6},
                        {kTickSize + 32, 22});
    progress.graphic->color = kColorProgressText;
    row._progressText = &progress;
    return row;
}

// Uses the stored node pointers unchecked, so the row must come from Create.
void AchievementRow::SetData(const AchievementConfig& config, const AchievementStatus& status) {
    const std::string name = AchievementName(config.Achievement);
    GetNode().SetName(std::string(kNodeName) + name);
    const int32_t count = status.Repetitions();
    const int32_t target = config.TargetRepetitions;
    // Counts past the target are complete too, and so is a target of 0 with no repetitions.
    const bool complete = count >= target;

    SetTid(*_title, "tid.achievement.title." + name);
    SetTid(*_description, "tid.achievement.description." + name);
    const Color textColor = complete ? kColorComplete : kColorProgressText;
    _title->graphic->color = textColor;
    _description->graphic->color = textColor;

    const float height = _tickMask->rect.sizeDelta.y;
    // With a tick 40 high, 3 of 10 uncovers 40 * 3 / 10 = 12. A count above the target makes the
    // mask wider than the tick, which still shows whole. A target of 0 or less takes the full
    // width and avoids the division.
    _tickMask->rect.sizeDelta.x =
        target > 0 ? height * static_cast<float>(count) / static_cast<float>(target) : height;
    const Color stateColor = complete ? kColorAchieved : kColorNotAchieved;
    _tick->graphic->color = stateColor;
    _image->graphic->color = stateColor;
    _image->graphic->image = config.Image;

    const bool showProgress = !complete && target > 1;
    _progressText->SetActive(showProgress);
    _progressText->graphic->text = showProgress ? fmt::format("{}/{}", count, target) : "";
}
