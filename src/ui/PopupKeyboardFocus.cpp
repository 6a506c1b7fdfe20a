/*
 * Moves a focus through the usable buttons of the top popup by keyboard shortcut, presses the
 * focused one and draws a frame around it. The state is a target and an index into Controls(),
 * which is collected afresh on each call, so no pointer to a control is kept between calls. Update
 * first compares the target, then handles the frame's keys and last places the marker.
 */
#include "ui/PopupKeyboardFocus.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "ui/Palette.h"
#include "ui/PopupController.h"

namespace {
// Controls whose centres are this close in height sit on one row.
constexpr float kSameRowTolerance = 8.0f;

// An inactive node hides its whole subtree, while a disabled button is left out but its children
// are still searched.
void CollectControls(Node& node, std::vector<Node*>& out) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    if (node.button && node.button->interactable) out.push_back(&node);
    for (auto& child : node.Children()) CollectControls(*child, out);
}
}  // namespace

PopupKeyboardFocus::PopupKeyboardFocus(PopupController& popups)
    : _target([&popups] {
          Behaviour* top = popups.TopPopup();
          return Target{top ? &top->GetNode() : nullptr, 0};
      }) {}

std::vector<Node*> PopupKeyboardFocus::Controls() const {
    std::vector<Node*> controls;
    // A key handled earlier in this frame may have closed the popup. _current is then no longer
    // the target, and the list stays empty rather than reading the old panel.
    if (_current.panel && _current == _target()) CollectControls(*_current.panel, controls);
    // Reading order: rows top down, the buttons of a row left to right.
    std::vector<std::pair<Rect, Node*>> placed;
    placed.reserve(controls.size());
    for (Node* control : controls) placed.emplace_back(control->WorldRect(), control);
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        const float ay = a.first.y + a.first.h * 0.5f, by = b.first.y + b.first.h * 0.5f;
        if (std::abs(ay - by) > kSameRowTolerance) return ay < by;
        return a.first.x < b.first.x;
    });
    for (size_t i = 0; i < placed.size(); ++i) controls[i] = placed[i].second;
    return controls;
}

Node* PopupKeyboardFocus::Focused() const {
    if (_index < 0) return nullptr;
    std::vector<Node*> controls = Controls();
    // The list may have shrunk since the last key: index 4 with three controls left means that
    // nothing is focused.
    return _index < static_cast<int>(controls.size()) ? controls[_index] : nullptr;
}

void PopupKeyboardFocus::Update(float) {
    // Another popup on top, or none: the focus starts again from nothing.
    const Target now = _target();
    if (now != _current) {
        _current = now;
        _index = -1;
    }
    for (const InputEvent& key : GetEngine().ShortcutsThisFrame()) {
        if (!_current.panel) break;
        switch (key.shortcut) {
            case InputEvent::Shortcut::FocusPrevious:
                Move(-1);
                break;
            case InputEvent::Shortcut::FocusNext:
                Move(1);
                break;
            case InputEvent::Shortcut::Interact:
                Press();
                break;
            default:
                break;
        }
    }
    PlaceMarker();
}

void PopupKeyboardFocus::Move(int step) {
    const int count = static_cast<int>(Controls().size());
    if (count == 0) {
        _index = -1;
        return;
    }
    // The first press lands on the first (down) or last (up) control; then it wraps around.
    if (_index < 0 || _index >= count) {
        _index = step > 0 ? 0 : count - 1;
    } else {
        // Adding count keeps the left side of % from going negative: with 3 controls, up from 0
        // gives (0 - 1 + 3) % 3 = 2, and down from 2 gives 0.
        _index = (_index + step + count) % count;
    }
    if (Node* control = Focused()) ScrollIntoView(*control);
}

void PopupKeyboardFocus::Press() {
    Node* control = Focused();
    if (!control) return;
    // As a finger would: nothing covers the control (a closing popup, the tutorial's mask).
    if (GetEngine().TapTarget(control->WorldRect().Center()) != control) return;
    // A copy: a listener may close the popup and destroy the control.
    Button button = *control->button;
    button.Tap();
}

void PopupKeyboardFocus::ScrollIntoView(Node& control) {
    for (Node* view = control.Parent(); view; view = view->Parent()) {
        if (!view->clipChildren || !view->scrollView || !view->scrollView->onWheel) continue;
        const Rect inner = view->WorldRect(), rect = control.WorldRect();
        // World distances become the view's own units: 40 at a scale of 0.8 is 50. The lower bound
        // avoids a division by zero.
        const float scale = std::max(1e-3f, view->WorldScale().y);
        if (rect.y < inner.y) {
            view->scrollView->onWheel((rect.y - inner.y) / scale);
        } else if (rect.y + rect.h > inner.y + inner.h) {
            // A control taller than the view shows its top.
            float below = std::min(rect.y + rect.h - (inner.y + inner.h), rect.y - inner.y);
            // For a view from 100 to 300 and a control from 280 to 520, the overshoot is 220 but
            // the control's top is only 180 down, so 180 is used.
            view->scrollView->onWheel(below / scale);
        }
        return;
    }
}

Node& PopupKeyboardFocus::Marker() {
    if (!_marker) {
        _marker = &GetNode().CreateChild(kMarkerName);
        _marker->graphic = Graphic::Panel({0, 0, 0, 0}, 12.0f, Palette::kAccent, kMarkerWidth);
        // The marker lies over the control, so as a tap target it would be what Press finds at the
        // centre, and the control would not be pressed.
        _marker->graphic->raycastTarget = false;
        _marker->SetActive(false);
    }
    return *_marker;
}

void PopupKeyboardFocus::PlaceMarker() {
    Node* control = Focused();
    if (!control) {
        if (_marker && _marker->ActiveSelf()) _marker->SetActive(false);
        return;
    }
    Node& marker = Marker();
    // A newly opened popup moves its slot to the end, so the marker has to move past it in turn to
    // be drawn on top.
    if (marker.SiblingIndex() + 1 != GetNode().Children().size()) marker.SetAsLastSibling();
    const Rect parent = GetNode().WorldRect(), rect = control->WorldRect();
    RectTransform placed =
        RectTransform::TopLeft(rect.x - parent.x - kMarkerMargin, rect.y - parent.y - kMarkerMargin,
                               rect.w + 2 * kMarkerMargin, rect.h + 2 * kMarkerMargin);
    if (placed.anchoredPosition != marker.rect.anchoredPosition ||
        placed.sizeDelta != marker.rect.sizeDelta) {
        marker.rect = placed;
    }
    if (!marker.ActiveSelf()) marker.SetActive(true);
}
