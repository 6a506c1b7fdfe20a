/*
 * Shows or hides a fade at the top and bottom of a scrolled viewport according to how far it is
 * scrolled. Attach builds both cues hidden and hands them to a behaviour on the viewport itself,
 * which therefore stays active while its cues are off. Each Update then reads the scroller's
 * position and range and sets the two cues independently.
 */
#include "ui/ScrollCue.h"

#include <array>

#include "platform/Node.h"
#include "ui/Palette.h"
#include "ui/VerticalScroller.h"

namespace {
// Content less than this far beyond an edge is not worth a cue.
constexpr float kSlack = 2.0f;
constexpr float kChevronSize = 26.0f;
// The fade's bands from the edge inwards; stacked solid bands read as a gradient at this size.
constexpr std::array<float, 4> kBandAlpha = {0.85f, 0.6f, 0.35f, 0.12f};

Node& MakeCue(Node& viewport, const char* name, bool top) {
    Node& cue = viewport.CreateChild(name);
    cue.rect.anchorMin = {0, top ? 0.0f : 1.0f};
    cue.rect.anchorMax = {1, top ? 0.0f : 1.0f};
    cue.rect.pivot = {0.5f, top ? 0.0f : 1.0f};
    cue.rect.anchoredPosition = {0, 0};
    cue.rect.sizeDelta = {0, ScrollCue::kHeight};
    // Each of the four bands is 34 / 4 = 8.5 high. From the top edge they start at 0, 8.5, 17 and
    // 25.5, and the bottom cue mirrors this upwards, the most opaque band on the edge.
    const float band = ScrollCue::kHeight / static_cast<float>(kBandAlpha.size());
    for (size_t i = 0; i < kBandAlpha.size(); ++i) {
        Node& b = cue.CreateChild("Fade");
        b.rect.anchorMin = {0, top ? 0.0f : 1.0f};
        b.rect.anchorMax = {1, top ? 0.0f : 1.0f};
        b.rect.pivot = {0.5f, top ? 0.0f : 1.0f};
        b.rect.anchoredPosition = {0, (top ? 1.0f : -1.0f) * band * static_cast<float>(i)};
        b.rect.sizeDelta = {0, band};
        Color c = Palette::kBackground;
        c.a = kBandAlpha[i];
        b.graphic = Graphic::Panel(c);
        b.graphic->raycastTarget = false;
    }
    Node& chevron = cue.CreateChild("Chevron");
    chevron.rect = RectTransform::CentredAt(0, 0, kChevronSize, kChevronSize);
    chevron.rect.anchorMin = chevron.rect.anchorMax = {0.5f, 0.5f};
    chevron.graphic = Graphic::Picture(top ? "UI/ChevronUp" : "UI/ChevronDown", Palette::kText);
    cue.SetActive(false);
    return cue;
}
}  // namespace

ScrollCue::ScrollCue(const VerticalScroller& scroller, Node& top, Node& bottom)
    : _scroller(scroller), _top(top), _bottom(bottom) {}

ScrollCue& ScrollCue::Attach(Node& viewport, const VerticalScroller& scroller) {
    Node& top = MakeCue(viewport, kTopName, true);
    Node& bottom = MakeCue(viewport, kBottomName, false);
    return viewport.AddBehaviour<ScrollCue>(scroller, top, bottom);
}

void ScrollCue::Update(float) {
    const float scroll = _scroller.Scroll();
    const bool above = scroll > kSlack;
    // With a MaxScroll of 100, position 0 shows only the bottom cue, 50 shows both and 99 only the
    // top one. A range of 2 or less never shows the bottom cue.
    const bool below = scroll < _scroller.MaxScroll() - kSlack;
    // Only a change touches the tree: showing and hiding re-check activity.
    if (_top.ActiveSelf() != above) _top.SetActive(above);
    if (_bottom.ActiveSelf() != below) _bottom.SetActive(below);
}

bool ScrollCue::TopShown() const {
    // Asks about the ancestors too, unlike the check in Update: a cue switched on inside a hidden
    // popup is not shown.
    return _top.ActiveInHierarchy();
}

bool ScrollCue::BottomShown() const {
    return _bottom.ActiveInHierarchy();
}
