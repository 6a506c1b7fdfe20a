/*
 * Builds the question panel in two steps: BuildTemplate creates the nodes with provisional sizes,
 * then Init supplies the controller, text and action and fits the height to the text. Taps run Yes
 * or No, and both go through Close, whose _answered flag lets just the first answer through. Init
 * must come before the first tap, since Close reaches the popup stack through the controller
 * stored there.
 */
#include "ui/PopupYesNo.h"

#include <algorithm>

#include "platform/Node.h"
#include "ui/PopupController.h"
#include "ui/PopupWidgets.h"

namespace {
constexpr float kWidth = 480;
constexpr float kTextWidth = kWidth - 56;
constexpr float kMinTextHeight = 90;
constexpr float kMaxTextHeight = 640;
constexpr float kButtonWidth = 196;
constexpr float kButtonGap = 24;
constexpr float kMargin = 28;
}  // namespace

Behaviour* PopupYesNo::BuildTemplate(Node& slot) {
    Node& panel = PopupWidgets::AddPanel(slot, kNodeName, {kWidth, 260});
    auto& popup = panel.AddBehaviour<PopupYesNo>();
    popup._panel = &panel;

    Node& title = PopupWidgets::AddText(panel, kTitleName, "", PopupWidgets::kBodySize, true);
    PopupWidgets::Place(title, {0.5f, 0}, {0.5f, 0}, {0, kMargin}, {kTextWidth, kMinTextHeight});
    popup._title = &title;

    const Vec2 buttonSize{kButtonWidth, PopupWidgets::kPrimaryButtonHeight};
    // The buttons stand 12 either side of the centre: No spans 32 to 228 and Yes 252 to 448 of the
    // 480 width.
    Node& no = PopupWidgets::AddButton(
        panel, kButtonNoName, "tid.no", [&popup] { popup.No(); },
        PopupWidgets::ButtonStyle::Secondary, buttonSize);
    PopupWidgets::Place(no, {0.5f, 1}, {1, 1}, {-kButtonGap / 2, -kMargin}, buttonSize);
    popup._buttonNo = &no;

    Node& yes = PopupWidgets::AddButton(
        panel, kButtonYesName, "tid.yes", [&popup] { popup.Yes(); },
        PopupWidgets::ButtonStyle::Primary, buttonSize);
    PopupWidgets::Place(yes, {0.5f, 1}, {0, 1}, {kButtonGap / 2, -kMargin}, buttonSize);
    popup._buttonYes = &yes;
    return &popup;
}

void PopupYesNo::Init(PopupController& controller, const std::string& text,
                      std::function<void()> callbackYes) {
    _controller = &controller;
    _callbackYes = std::move(callbackYes);
    if (_title && _title->graphic) {
        _title->graphic->text = text;
        // A text with "<" brings its own markup; only plain questions are set in bold.
        _title->graphic->bold = text.find('<') == std::string::npos;
        // Needs the bold flag set above, because the weight changes the estimate.
        float height =
            std::clamp(PopupWidgets::EstimateTextHeight(text, kTextWidth, PopupWidgets::kBodySize,
                                                        _title->graphic->bold),
                       kMinTextHeight, kMaxTextHeight);
        _title->rect.sizeDelta.y = height;
        if (_panel) {
            // A short question estimated at 27 is raised to 90, giving 28 + 90 + 28 + 64 + 28 =
            // 238; at the cap of 640 the panel is 788.
            _panel->rect.sizeDelta.y =
                kMargin + height + kMargin + PopupWidgets::kPrimaryButtonHeight + kMargin;
        }
    }
    // The member is tested because the parameter has been moved from.
    if (!_callbackYes && _buttonYes && _buttonNo) {
        _buttonYes->SetActive(false);
        PopupWidgets::SetLabelTid(*_buttonNo, "tid.ok");
        // No hung left of the centre by its right edge; a centred pivot at x 0 puts the lone
        // button in the middle.
        _buttonNo->rect.pivot = {0.5f, 1};
        _buttonNo->rect.anchoredPosition.x = 0;
    }
}

bool PopupYesNo::Close() {
    if (_answered) return false;
    // Set before ClosePopup, so a second answer arriving during the closing is refused.
    _answered = true;
    if (_controller) _controller->ClosePopup();
    return true;
}

void PopupYesNo::Yes() {
    // The popup lives on through its fade, but the action is taken out first all the same:
    // it may open a popup or leave the scene.
    std::function<void()> callback = std::move(_callbackYes);
    if (!Close()) return;
    PopupWidgets::PlayClick(GetNode());
    if (callback) callback();
}

void PopupYesNo::No() {
    if (!Close()) return;
    PopupWidgets::PlayClick(GetNode());
}
