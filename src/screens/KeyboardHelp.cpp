/*
 * Builds the key list as a popup whose height follows its translated text, and opens or closes it
 * through the scene's popup controller. BuildTemplate stacks the title and the lines from the top
 * down, then sizes the panel to fit them. Toggle and Close both act on the top of the popup stack,
 * so each checks what lies there before closing anything.
 */
#include "screens/KeyboardHelp.h"

#include <string>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/Services.h"
#include "ui/PopupController.h"
#include "ui/PopupTemplates.h"
#include "ui/PopupWidgets.h"

namespace {
constexpr Vec2 kPanelSize{500, 700};  // the height is that of its lines
constexpr float kMargin = 24;
constexpr float kTitleHeight = 48;
constexpr float kTextSize = 20;
constexpr float kLineSpacing = 10;
}  // namespace

void KeyboardHelp::RegisterPopup(PopupTemplates& templates) {
    templates.Register(kTemplateName, &KeyboardHelp::BuildTemplate);
}

Behaviour* KeyboardHelp::BuildTemplate(Node& slot) {
    Node& panel = PopupWidgets::AddPanel(slot, kNodeName, kPanelSize);
    auto& popup = panel.AddBehaviour<KeyboardHelp>();

    Node& title = PopupWidgets::AddLocalizedText(panel, "KeyboardHelpTitle", "tid.keys.title",
                                                 PopupWidgets::kHeadingSize, true);
    PopupWidgets::Place(title, {0.5f, 0}, {0.5f, 0}, {0, kMargin},
                        {kPanelSize.x - 2 * kMargin, kTitleHeight});

    const float width = kPanelSize.x - 2 * kMargin;
    // Running top edge of the next line; the first one starts at 24 + 48 + 12 = 84.
    float y = kMargin + kTitleHeight + 12;
    for (size_t i = 0; i < kLines.size(); ++i) {
        Node& line = PopupWidgets::AddLocalizedText(panel, "KeyboardHelp." + std::to_string(i + 1),
                                                    kLines[i], kTextSize, false);
        line.graphic->align = TextAlign::Left;
        line.graphic->verticalAlign = VerticalAlign::Top;
        // The text in the language shown sizes its line.
        const float height = PopupWidgets::EstimateTextHeight(
                                 PopupWidgets::Translate(panel, kLines[i]), width, kTextSize) +
                             4;
        PopupWidgets::Place(line, {0.5f, 0}, {0.5f, 0}, {0, y}, {width, height});
        y += height + kLineSpacing;
    }

    // The panel ends below the last line and the close button.
    const float buttonHeight = PopupWidgets::kPrimaryButtonHeight;
    // `y` already includes the spacing after the last line, so the gap above the button is 10 + 8
    // = 18. The button is anchored to the bottom edge and follows the new height.
    panel.rect.sizeDelta.y = y + 8 + buttonHeight + kMargin;
    Node& close =
        PopupWidgets::AddButton(panel, kCloseName, "tid.close", [&popup] { popup.Close(); },
                                PopupWidgets::ButtonStyle::Primary, {240, buttonHeight});
    PopupWidgets::Place(close, {0.5f, 1}, {0.5f, 1}, {0, -kMargin}, {240, buttonHeight});
    return &popup;
}

// Only the top popup counts: help lying under another popup is not closed here. With nothing open
// the cast yields null and the help is shown.
void KeyboardHelp::Toggle(Engine& engine) {
    PopupController* popups = Services::Of(engine).popupController;
    if (!popups) return;
    if (dynamic_cast<KeyboardHelp*>(popups->TopPopup())) {
        popups->ClosePopup();
        return;
    }
    popups->ShowPopup<KeyboardHelp>(kTemplateName);
}

// ClosePopup names no popup, so it must be reached only while this one is still open.
void KeyboardHelp::Close() {
    Engine* engine = GetNode().GetEngine();
    if (!engine) return;
    PopupController* popups = Services::Of(*engine).popupController;
    // A second press while the popup fades out must not close the popup beneath it.
    if (!popups || !popups->IsOpen(*this)) return;
    PopupWidgets::PlayClick(GetNode());
    popups->ClosePopup();
}
