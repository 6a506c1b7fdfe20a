#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Behaviour.h"

class Node;
class PopupController;

// Lets the keyboard work the top popup: the arrow keys move a visible focus through its
// buttons and rows in reading order, Enter or Space presses the focused one (only where a
// tap would reach it), and the back key closes the popup as it always does. A popup starts
// with no focus, so a stray Enter chooses nothing; the focus goes when its popup does.
// The same focus works a panel that is not a popup (the menu's message panel): it is given
// a function that names the panel the keys go to now.
class PopupKeyboardFocus : public Behaviour {
public:
    // The panel whose controls the keys work; none while no panel takes keys. A new `version`
    // of the same panel (a new message in it) starts the focus afresh, as a new popup does.
    struct Target {
        Node* panel = nullptr;
        uint64_t version = 0;
        friend bool operator==(const Target&, const Target&) = default;
    };
    using TargetSource = std::function<Target()>;

    // The outline drawn around the focused control. It is a sibling of the popup slots,
    // drawn over them and moved onto the control every frame, so it follows a popup's
    // appearing scale and a scrolled list without being laid out by them.
    static constexpr const char* kMarkerName = "KeyboardFocus";
    static constexpr float kMarkerMargin = 4.0f;
    static constexpr float kMarkerWidth = 3.0f;

    // The top popup of `popups`.
    explicit PopupKeyboardFocus(PopupController& popups);
    // Whatever `target` names, asked every frame. The outline is drawn in this behaviour's
    // node, which must not be laid out by a layout group.
    explicit PopupKeyboardFocus(TargetSource target) : _target(std::move(target)) {}

    void Update(float dt) override;

    // The focused control of the panel, or null.
    Node* Focused() const;
    // The controls of the panel the focus moves through, in order.
    std::vector<Node*> Controls() const;

private:
    void Move(int step);
    void Press();
    void PlaceMarker();
    Node& Marker();
    // Scrolls the list holding `control` until the control is inside its view.
    static void ScrollIntoView(Node& control);

    TargetSource _target;
    Target _current;  // the panel the focus belongs to
    int _index = -1;
    Node* _marker = nullptr;  // a child of this behaviour's node
};
