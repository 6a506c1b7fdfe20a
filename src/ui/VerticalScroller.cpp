/*
 * Turns pointer drags and wheel turns into one vertical offset, which is kept only as the negated
 * y position of the content node. Both callbacks go through SetScroll, which clamps to MaxScroll,
 * and MaxScroll drops to 0 when ScrollEnabled says no. Before Attach the getters give 0 or false
 * and the setters change nothing. The callbacks hold this object's address, so it must live as
 * long as they can be called.
 */
#include "ui/VerticalScroller.h"

#include <algorithm>

#include "platform/Node.h"

void VerticalScroller::Attach(Node& viewport, Node& content) {
    _viewport = &viewport;
    _content = &content;
    if (!content.graphic) content.graphic = Graphic::Panel({0, 0, 0, 0});
    DragSource drag;
    drag.canDrag = [this] { return MaxScroll() > 0; };
    drag.onBeginDrag = [this](Vec2 p) {
        // Every move is measured from these two values, not from the previous move, so rounding
        // and clamping do not add up during a drag.
        _dragStartPointer = p.y;
        _dragStartScroll = Scroll();
    };
    drag.onDrag = [this](Vec2 p) {
        // Pointer positions are screen units; the list may be scaled (a popup appearing).
        float scale = _viewport->WorldScale().y;
        if (scale <= 0) scale = 1.0f;
        // At scale 0.5 a pointer going from y 100 to 80 adds 40 to the offset.
        SetScroll(_dragStartScroll - (p.y - _dragStartPointer) / scale);
    };
    content.dragSource = drag;
    // The mouse wheel scrolls what a drag scrolls; a view kept still (scrolling off) has its
    // flag left as it is.
    if (!viewport.scrollView) viewport.scrollView = ScrollView{};
    viewport.scrollView->onWheel = [this](float delta) {
        const float before = Scroll();
        SetScroll(before + delta);
        // False at either end, where clamping left the offset as it was.
        return Scroll() != before;
    };
}

Node& VerticalScroller::AttachColumn(Node& viewport, const std::string& contentName, float spacing,
                                     float padding) {
    viewport.clipChildren = true;
    viewport.scrollView = ScrollView{};
    Node& content = viewport.CreateChild(contentName);
    content.rect.anchorMin = {0, 0};
    content.rect.anchorMax = {1, 0};
    content.rect.pivot = {0.5f, 0};
    content.rect.anchoredPosition = {0, 0};
    content.rect.sizeDelta = {0, viewport.Size().y};
    content.layoutGroup = LayoutGroup::FittedColumn(spacing, padding);
    Attach(viewport, content);
    return content;
}

float VerticalScroller::Scroll() const {
    return _content ? -_content->rect.anchoredPosition.y : 0;
}

bool VerticalScroller::ScrollEnabled() const {
    return _viewport && (!_viewport->scrollView || _viewport->scrollView->vertical);
}

void VerticalScroller::SetScrollEnabled(bool enabled) {
    if (!_viewport) return;
    if (!_viewport->scrollView) _viewport->scrollView = ScrollView{};
    _viewport->scrollView->vertical = enabled;
    // Clamps the current offset again: with scrolling off the limit is 0, so the content returns
    // to the top.
    SetScroll(Scroll());
}

float VerticalScroller::MaxScroll() const {
    if (!ScrollEnabled() || !_content) return 0;
    // Content of 900 in a viewport of 600 gives 300; shorter content gives 0, never a negative
    // upper bound for the clamp.
    return std::max(0.0f, _content->Size().y - _viewport->Size().y);
}

void VerticalScroller::SetScroll(float offset) {
    if (_content) _content->rect.anchoredPosition.y = -std::clamp(offset, 0.0f, MaxScroll());
}
