/*
 * Builds the scrolling rules popup and keeps its scroll bar in step with the list. BuildTemplate
 * stacks a title, a viewport with one text per section and a close button, and stores the nodes
 * that Update needs later. VerticalScroller owns the scroll position, and the scroll methods here
 * only pass through to it. Update then derives the bar's length and place from that position each
 * time it runs.
 */
#include "screens/QuickReference.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "game/GameController.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/Services.h"
#include "ui/PopupController.h"
#include "ui/PopupWidgets.h"

namespace {
constexpr Vec2 kPanelSize{500, 860};
constexpr float kMargin = 24;
constexpr float kTitleHeight = 48;
constexpr float kTextSize = 20;
constexpr float kSectionSpacing = 18;
constexpr float kContentPadding = 4;
constexpr std::string_view kStem = "tid.quickref.";
constexpr float kScrollBarWidth = 4;
}  // namespace

Behaviour* QuickReference::BuildTemplate(Node& slot) {
    Node& panel = PopupWidgets::AddPanel(slot, kNodeName, kPanelSize);
    auto& popup = panel.AddBehaviour<QuickReference>();

    Node& title = PopupWidgets::AddLocalizedText(panel, "QuickReferenceTitle", "tid.quickref.title",
                                                 PopupWidgets::kHeadingSize, true);
    PopupWidgets::Place(title, {0.5f, 0}, {0.5f, 0}, {0, kMargin},
                        {kPanelSize.x - 2 * kMargin, kTitleHeight});

    const float buttonHeight = PopupWidgets::kPrimaryButtonHeight;
    const float viewTop = kMargin + kTitleHeight + 16;
    // The viewport takes what the title and the close button leave: 500 - 48 = 452 wide, and 860 -
    // 88 - 24 - 24 = 724 less the button's height.
    const Vec2 viewSize{kPanelSize.x - 2 * kMargin,
                        kPanelSize.y - viewTop - kMargin - buttonHeight - kMargin};
    Node& viewport = panel.CreateChild(kScrollName);
    PopupWidgets::Place(viewport, {0.5f, 0}, {0.5f, 0}, {0, viewTop}, viewSize);
    popup._viewport = &viewport;
    Node& content =
        popup._scroller.AttachColumn(viewport, kContentName, kSectionSpacing, kContentPadding);
    popup._content = &content;

    // A thin bar beside the list shows that there is more below and how far it goes.
    Node& bar = panel.CreateChild(kScrollBarName);
    // The bar sits in the middle of the 24 unit right margin, 12 from the panel's edge. Its height
    // starts at 0 and it stays hidden until Update finds something to scroll.
    PopupWidgets::Place(bar, {1, 0}, {0.5f, 0}, {-kMargin / 2, viewTop}, {kScrollBarWidth, 0});
    Graphic barLook;
    barLook.color = PopupWidgets::kPanelBorderColor;
    barLook.cornerRadius = kScrollBarWidth / 2;
    barLook.raycastTarget = false;
    bar.graphic = barLook;
    bar.SetActive(false);
    popup._scrollBar = &bar;
    popup._scrollBarTop = viewTop;

    const float textWidth = viewSize.x - 2 * kContentPadding;
    for (const char* key : kSections) {
        // Cutting the stem off the key turns "tid.quickref.goal" into the node name
        // "QuickReference.goal", so every key in kSections has to begin with kStem.
        const std::string name = "QuickReference." + std::string(key).substr(kStem.size());
        Node& section = PopupWidgets::AddLocalizedText(content, name, key, kTextSize, false);
        section.graphic->align = TextAlign::Left;
        section.graphic->verticalAlign = VerticalAlign::Top;
        // The height is estimated from the text the label holds now, at the viewport's width less
        // the padding on both sides: 452 - 8 = 444.
        section.rect.sizeDelta.y =
            PopupWidgets::EstimateTextHeight(section.graphic->text, textWidth, kTextSize);
    }

    Node& close =
        PopupWidgets::AddButton(panel, kCloseName, "tid.close", [&popup] { popup.OnClose(); },
                                PopupWidgets::ButtonStyle::Primary, {240, buttonHeight});
    PopupWidgets::Place(close, {0.5f, 1}, {0.5f, 1}, {0, -kMargin}, {240, buttonHeight});
    return &popup;
}

void QuickReference::OnClose() {
    Engine* engine = GetNode().GetEngine();
    if (!engine) return;
    PopupController* popups = Services::Of(*engine).popupController;
    // A second press while the popup fades out must not close the pause menu beneath it.
    if (!popups || !popups->IsOpen(*this)) return;
    // Init is optional: without a game controller the popup controller closes the popup directly.
    if (_gameController) {
        _gameController->ClosePopup();
    } else {
        popups->ClosePopup();
    }
    PopupWidgets::PlayClick(GetNode());
}

float QuickReference::MaxScroll() const {
    return _scroller.MaxScroll();
}

float QuickReference::Scroll() const {
    return _scroller.Scroll();
}

void QuickReference::SetScroll(float offset) {
    _scroller.SetScroll(offset);
}

void QuickReference::Update(float) {
    if (!_scrollBar || !_viewport || !_content) return;
    const float view = _viewport->Size().y;
    const float max = MaxScroll();
    _scrollBar->SetActive(max > 0);
    // A list that fits has no bar, and stopping here also keeps the division by max below from
    // dividing by zero.
    if (max <= 0) return;
    // The whole list is view + max tall, so the bar covers the same share of the track as the view
    // does of the list, but at least 24 units. With a view of 600 and a max of 600 it is 600 x 600
    // / 1200 = 300 long.
    const float length = std::max(24.0f, view * view / (view + max));
    _scrollBar->rect.sizeDelta.y = length;
    // The bar travels over view - length, so it meets the lower end exactly at full scroll, even
    // at its minimum length. In the same example a scroll of 300 moves it 300 x 300 / 600 = 150
    // down.
    _scrollBar->rect.anchoredPosition.y = _scrollBarTop + (view - length) * Scroll() / max;
}
