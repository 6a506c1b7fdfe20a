/*
 * Builds the banner's node tree and later fills in its words and picture. Create leaves both blank
 * and stores pointers to their nodes, which SetContent then writes through.
 */
#include "screens/AchievementNotification.h"

#include "platform/Node.h"
#include "ui/Palette.h"
#include "ui/PopupWidgets.h"

namespace {
constexpr Color kGold = Palette::kGold;
constexpr float kImageSize = 72;
constexpr float kPadding = 12;
}  // namespace

AchievementNotification& AchievementNotification::Create(Node& parent) {
    Node& node = parent.CreateChild(kNodeName);
    // Anchored at the parent's top centre, with y growing downwards, so kTopMargin lowers the
    // banner from the top edge.
    PopupWidgets::Place(node, {0.5f, 0}, {0.5f, 0}, {0, kTopMargin}, {kWidth, kHeight});
    Graphic panel;
    panel.color = PopupWidgets::kPanelColor;
    panel.cornerRadius = 16;
    panel.outline = kGold;
    panel.outlineWidth = 2;
    panel.raycastTarget = false;  // a banner never takes a tap from the game beneath it
    node.graphic = panel;
    auto& notification = node.AddBehaviour<AchievementNotification>();

    Node& frame = node.CreateChild("AchievementNotificationFrame");
    PopupWidgets::Place(frame, {0, 0.5f}, {0, 0.5f}, {kPadding, 0}, {kImageSize, kImageSize});
    frame.graphic = Graphic::Picture("UI/MedalFrame");

    Node& image = frame.CreateChild(kImageName);
    PopupWidgets::Stretch(image, 14);
    image.graphic = Graphic::Picture("", kGold);
    notification.Image = &image;

    Node& text = PopupWidgets::AddText(node, kDescriptionName, "", 17, false);
    // The text starts after the picture and a padding on each side of it: 12 * 2 + 72 = 96. That
    // leaves 500 - 96 - 12 = 392 for its width.
    const float textLeft = kPadding * 2 + kImageSize;
    PopupWidgets::Place(text, {0, 0.5f}, {0, 0.5f}, {textLeft, 0},
                        {kWidth - textLeft - kPadding, kHeight - 2 * kPadding});
    text.graphic->align = TextAlign::Left;
    notification.Description = &text;
    return notification;
}

void AchievementNotification::SetContent(const std::string& text, const std::string& image) {
    // The pointers are null on a notification not made by Create; a part that is missing is
    // skipped.
    if (Description && Description->graphic) Description->graphic->text = text;
    if (Image && Image->graphic) Image->graphic->image = image;
}
